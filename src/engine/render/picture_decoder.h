#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

struct SDL_Surface;

namespace engine {

// How large a picture may be for its use. Decoding asks the decoder for the size first and refuses a picture
// past these bounds before it allocates anything for its pixels.
struct PictureBounds {
    int maxSide = 0;
    std::size_t maxPixels = 0;

    bool admit(int width, int height) const {
        return width > 0 && height > 0 && width <= maxSide && height <= maxSide &&
               static_cast<std::size_t>(width) * static_cast<std::size_t>(height) <= maxPixels;
    }
};

// The pictures the game ships with and the stills it saves: none is larger than a tall screen.
inline constexpr PictureBounds kAssetPictureBounds{4096, std::size_t{4096} * 4096};

// Pixels decoded from a PNG or JPEG file: premultiplied ARGB8888, ready to upload.
struct DecodedPixels {
    DecodedPixels() = default;
    ~DecodedPixels();
    DecodedPixels(DecodedPixels&& other) noexcept;
    DecodedPixels& operator=(DecodedPixels&& other) noexcept;
    DecodedPixels(const DecodedPixels&) = delete;
    DecodedPixels& operator=(const DecodedPixels&) = delete;

    SDL_Surface* surface = nullptr;  // owned; null when the bytes were no picture within bounds
    bool opaque = false;             // every pixel has full alpha
};

// Asks the PNG or JPEG decoder for the size of the picture in `bytes`, without decoding its pixels. False for
// bytes that are neither, or broken before their size.
bool pictureSize(std::span<const std::uint8_t> bytes, int& width, int& height);

// Decodes PNG or JPEG bytes on the calling thread, refusing pictures past `bounds` before allocating. Any other
// format, and any damage, gives no surface; both decoders stop at the end of the bytes.
DecodedPixels decodePixels(std::span<const std::uint8_t> bytes, PictureBounds bounds);

// One picture on its way from file bytes to pixels, decoded by whichever thread gets to it first.
class PendingPicture {
public:
    PendingPicture(std::vector<std::uint8_t> bytes, PictureBounds bounds) : bytes_(std::move(bytes)), bounds_(bounds) {}

    // Decodes here unless another thread has begun, in which case this waits for it; then hands over the pixels.
    DecodedPixels take();
    // Decodes if nobody has begun. What a decoding thread runs.
    void decodeIfWaiting();
    // True once the pixels are ready to be taken without waiting.
    bool decoded();

private:
    enum class State { Waiting, Decoding, Done };
    std::mutex mutex_;
    std::condition_variable done_;
    State state_ = State::Waiting;
    std::vector<std::uint8_t> bytes_;
    PictureBounds bounds_;
    DecodedPixels pixels_;
};

// Two threads that decode pictures ahead of their first use, so that building a scene does not wait for every
// one of its pictures in turn. Pictures nobody holds any more by the time a thread reaches them are skipped.
class PictureDecoder {
public:
    PictureDecoder();
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Queues the bytes of one picture; the result can be taken at any time, waiting only for what is left.
    std::shared_ptr<PendingPicture> decode(std::vector<std::uint8_t> bytes, PictureBounds bounds);

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::weak_ptr<PendingPicture>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine
