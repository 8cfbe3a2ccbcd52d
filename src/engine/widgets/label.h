#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/sprite.h"

namespace engine {

// A line (or lines) of TrueType text drawn as a picture. Its anchor is its centre and its content size is the
// text's size, or the dimensions when they are set.
//
// The text is rendered white once per change of text, font, size, alignment or dimensions, never per frame; the
// colour tints that white picture when drawn, so changing it renders nothing.
class Label : public Sprite {
public:
    enum class Align { Left, Centre, Right };

    Label();
    // A label showing `text` in the font asset `font` (an absolute path is taken as it is) at `size` points.
    static std::shared_ptr<Label> create(std::string_view text, std::string_view font, float size);
    // The width of `text` on one line in `font` at `size` points, measured without drawing it; 0 when the font
    // cannot be opened.
    static float lineWidth(const std::string& text, std::string_view font, float size);

    void setText(std::string_view text);
    const std::string& text() const { return text_; }
    void setFont(std::string_view font);
    const std::string& font() const { return font_; }
    void setFontSize(float size);
    float fontSize() const { return size_; }
    // How lines sit across the label: against the left edge, centred, or against the right edge.
    void setAlignment(Align a);
    Align alignment() const { return align_; }
    // A fixed box for the text: lines wrap at its width and sit centred in its height. A zero side fits the text.
    void setDimensions(Size s);
    Size dimensions() const { return dimensions_; }

private:
    void render();

    std::string text_;
    std::string font_;
    float size_ = 12;
    Align align_ = Align::Centre;
    Size dimensions_;
};

}  // namespace engine
