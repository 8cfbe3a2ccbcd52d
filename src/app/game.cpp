#include "app/game.h"

#include <filesystem>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"

namespace gleamplate {

namespace {

class Game : public engine::AppDelegate {
public:
    void didFinishLaunching() override {
        auto scene = engine::Scene::create();
        auto hand = engine::Sprite::create("Indication_Hand.png");
        hand->setPosition(scene->contentSize().centre());
        scene->addChild(hand);
        engine::Director::instance().runScene(scene);
    }
    void didEnterBackground() override {}
    void willEnterForeground() override {}
};

}  // namespace

std::unique_ptr<engine::AppDelegate> createGame() { return std::make_unique<Game>(); }

bool assetsPresent(const std::string& root) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(root) / "Indication_Hand.png", ec);
}

}  // namespace gleamplate
