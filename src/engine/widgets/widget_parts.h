#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Node;
class Sprite;
class Texture;

// A picture given by asset name or as a decoded texture; an empty one means "none".
struct Picture {
    Picture() = default;
    Picture(const char* assetName) : name(assetName ? assetName : "") {}
    Picture(std::string_view assetName) : name(assetName) {}
    Picture(std::string assetName) : name(std::move(assetName)) {}
    Picture(std::shared_ptr<Texture> decoded) : texture(std::move(decoded)) {}

    // True when no picture was given.
    bool empty() const { return name.empty() && !texture; }
    bool operator==(const Picture&) const = default;

    std::string name;
    std::shared_ptr<Texture> texture;
};

// A sprite showing `picture`, or null for an empty picture.
std::shared_ptr<Sprite> makePictureSprite(const Picture& picture);

// True when the node and every ancestor are visible.
bool isShownInTree(const Node& node);

}  // namespace engine
