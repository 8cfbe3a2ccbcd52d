/*
 * Scenes and layers take the director's visible size once, at construction.
 */
#include "engine/core/scene.h"

#include "engine/core/director.h"

namespace engine {

Scene::Scene() { setContentSize(Director::instance().visibleSize()); }

Layer::Layer() { setContentSize(Director::instance().visibleSize()); }

}  // namespace engine
