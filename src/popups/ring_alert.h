#pragma once

#include <memory>

#include "engine/core/scene.h"
#include "engine/input/listeners.h"

namespace engine {
class Button;
class Sprite;
class Texture;
}  // namespace engine

namespace gleamplate {

// The web poster pop-up: a poster of one of the maker's other games, fresh from the web service over the title
// scene (mode 201) or the copy saved last over the final picture scene (mode 202).
class RingAlert : public engine::Layer {
public:
    // Opens in the mode of `AlertIndex`; null when the set-up fails (in mode 202: no usable saved poster).
    static std::shared_ptr<RingAlert> create();
    ~RingAlert() override;

    // Switches the poster's own touches (the tap that opens the store page).
    void TouchStatus(bool on);
    // The close button: slides or scales the poster out, then removes the pop-up.
    void onwebClose();
    // 201 (fresh poster over the title scene) or 202 (the saved poster over the final scene).
    int mode() const { return mode_; }
    // Whether the poster has come up (it stays hidden while its document and picture are on their way).
    bool isShown() const;

private:
    bool init();
    void buildPoster();
    void loadDataWithRapidJson();
    void decideCache();
    void getProfilePictureFromServer(const std::string& url);
    void showPoster(std::shared_ptr<engine::Texture> texture, bool save);
    void generatePosterImage();
    void onwebCloseDelay();
    void touchBegan(const engine::Touch& touch);
    void removeSelf();
    // The saved poster of `slot`, or null when it is missing or does not decode.
    static std::shared_ptr<engine::Texture> savedPoster(int slot);

    int mode_ = 0;
    // The slot this poster was fetched for; the turn index may move on while the poster is still up.
    int slot_ = 1;
    bool closing_ = false;
    float layoutScaleX = 1;
    float layoutScaleY = 1;
    float layoutScale = 1;
    engine::Sprite* posterSprite = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Sprite* dimBackdrop = nullptr;
    engine::TouchListener* touchListener = nullptr;
    std::string documentPath;
};

}  // namespace gleamplate
