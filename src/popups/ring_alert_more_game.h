#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "engine/input/listeners.h"

namespace engine {
class Button;
class ScrollView;
class Sprite;
class Texture;
}  // namespace engine

namespace gleamplate {

// The more-games list: sixteen of the maker's games in two columns, each opening its store page. It comes up at
// once from the icons held for the run, or fetches the list and the icons first (the title scene's hidden copy).
class RingAlert_MoreGame : public engine::Layer {
public:
    static constexpr int kSlots = 16;

    // Expects `AlertIndex_MoreGame` to be 200; null when the set-up fails.
    static std::shared_ptr<RingAlert_MoreGame> create();

    // Switches the list's touches: its listener and its scrolling.
    void TouchStatus(bool on);
    // Whether the list shows (it stays hidden while it is being fetched).
    bool isListShown() const;
    // The slot buttons, top left first; for finding them on screen.
    engine::Button* slot(int i) const { return gameSlots[static_cast<std::size_t>(i)]; }
    engine::ScrollView* list() const { return gameList; }
    // Which icon is fetched next.
    int nextIcon() const { return nextIconIndex; }

private:
    bool init();
    void buildList(bool hidden);
    void addNames();
    void showList();
    void closeOffline();
    void fetchDocument();
    void getProfilePictureFromServer(const std::string& url);
    void gameIconCompletion(std::shared_ptr<engine::Texture> texture);
    void endChain();
    void onwebMoreApp(int tag);
    void onwebClose();
    void onwebCloseDelay();

    bool closing_ = false;
    float layoutScaleX = 1;
    float layoutScaleY = 1;
    float layoutScale = 1;
    engine::Sprite* dimBackdrop = nullptr;
    engine::Sprite* listPanel = nullptr;
    engine::ScrollView* gameList = nullptr;
    std::array<engine::Button*, kSlots> gameSlots{};
    std::array<engine::Sprite*, kSlots> gameIcons{};
    engine::Button* panelFrame = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Node* connectingLayer = nullptr;
    engine::TouchListener* touchListener = nullptr;
    std::string documentPath;
    int nextIconIndex = 0;
};

}  // namespace gleamplate
