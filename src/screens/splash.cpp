#include "screens/splash.h"

#include "app/game_state.h"
#include "engine/render/sprite.h"

namespace gleamplate {

std::shared_ptr<Splash> Splash::create() {
    auto layer = std::make_shared<Splash>();
    return layer->init() ? layer : nullptr;
}

std::shared_ptr<engine::Scene> Splash::createScene() {
    auto scene = engine::Scene::create();
    if (auto layer = create()) scene->addChild(layer);
    return scene;
}

bool Splash::init() {
    indexScene = 0;
    auto hand = engine::Sprite::create("Indication_Hand.png");
    hand->setPosition(contentSize().centre());
    addChild(hand);
    return true;
}

}  // namespace gleamplate
