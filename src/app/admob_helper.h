#pragma once

#include <string>

namespace gleamplate {

// The game's calls to its Java side: advertisements, rewarded videos, sharing, links and the online check.
class AdmobHelper {
public:
    AdmobHelper() = delete;

    static void showAd();
    static void hideAd();
    static void loadAdmob();
    static void loadChartBoost();
    static void isAvailAd();
    static void setValueForCheckScreen(const std::string& value);
    static void showMoreApps(const std::string& link);
    static void loadApp(const std::string& key, const std::string& b, const std::string& c);
    static void ShareImageJNI();
    static void FaceBook_Reward();
    static bool isInternetConnected();
};

}  // namespace gleamplate
