#pragma once

#include <memory>
#include <string>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

enum class ImageFormat { Png, Jpeg };

// A sprite whose picture is drawn into: stills of the scene, cut with masks, saved as files.
//
// Its colours are kept with straight alpha, so cutting the alpha leaves a clean hole.
class RenderTexture : public Sprite {
public:
    RenderTexture(Renderer& renderer, int width, int height);
    // A render texture of the given size in pixels; null without a renderer.
    static std::shared_ptr<RenderTexture> create(int width, int height);

    // Starts drawing into it, keeping what it holds.
    void begin();
    // Starts drawing into it after clearing it to `color`.
    void beginWithClear(Color color);
    void clear(Color color);
    // Draws `node` and its visible children as they would appear on screen.
    void drawNode(Node& node);
    // Writes only the alpha channel (true) or all channels (false) until changed or end().
    void setAlphaOnly(bool on);
    void end();

    // Saves the picture upright to `path`, replacing the old file atomically. Returns false on failure.
    bool saveToFile(const std::string& path, ImageFormat format);
    // Takes the picture now and encodes and writes it on a thread of its own, for a file nobody reads at once:
    // encoding a screen-sized PNG takes longer than a frame. One such save is written at a time (a new one first
    // waits for the one before); the old file stays whole until the new one replaces it; a failure is logged.
    void saveToFileInBackground(const std::string& path, ImageFormat format);
    // Waits until the save started in the background is written. The director waits when it resets.
    static void finishBackgroundSaves();
    // The picture's pixels as RGBA rows, top row first.
    std::vector<std::uint8_t> readPixels(int& width, int& height);

private:
    Renderer& renderer_;
    std::unique_ptr<RenderTarget> target_;
    bool drawing_ = false;
};

}  // namespace engine
