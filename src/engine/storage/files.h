#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where the game's files live: the read-only assets it ships with and the directory it may write to.
class Files {
public:
    // Sets the directory the assets are read from; a trailing slash is dropped.
    void setAssetRoot(std::string path);
    const std::string& assetRoot() const { return assetRoot_; }
    // The full path of an asset: root + "/" + name (just the name while no root is set).
    std::string assetPath(std::string_view name) const;
    // True when the asset is a regular file.
    bool assetExists(std::string_view name) const;

    // Sets the directory saved files go to.
    void setWritableDir(std::string path);
    // The writable directory with a trailing slash, or empty while none is set.
    const std::string& writableDir() const { return writableDir_; }

    // The whole content of a regular file, or nothing when it cannot be read.
    static std::optional<std::vector<std::uint8_t>> readAll(const std::string& path);
    // Replaces `path` with `bytes` through "path.tmp" and a rename, so that a crash or a full disk leaves either
    // the old file or the new one, whole. On failure errno tells why.
    static bool writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes);
    // True when `path` is a directory we can write to, creating it (and its parents) if need be. On failure errno
    // tells why.
    static bool isUsableDirectory(const std::string& path);

private:
    std::string assetRoot_;
    std::string writableDir_;
};

// The process-wide file locations.
Files& files();

}  // namespace engine
