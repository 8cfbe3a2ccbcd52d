/*
 * Builds sprites from pictures and checks visibility up the node tree.
 */
#include "engine/widgets/widget_parts.h"

#include "engine/render/sprite.h"

namespace engine {

std::shared_ptr<Sprite> makePictureSprite(const Picture& picture) {
    // A decoded texture wins when a name is set too.
    if (picture.texture) return Sprite::create(picture.texture);
    if (!picture.name.empty()) return Sprite::create(picture.name);
    return nullptr;
}

bool isShownInTree(const Node& node) {
    for (const Node* n = &node; n; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}

}  // namespace engine
