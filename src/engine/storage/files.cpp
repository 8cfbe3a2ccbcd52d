/*
 * Builds asset paths and reads or replaces whole files through POSIX calls. Failures come back as
 * false or an empty optional, and writeAtomically() and isUsableDirectory() leave the reason in
 * errno for the caller. The paths live in the one Files object that files() returns.
 */
#include "engine/storage/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace engine {

namespace {

// Owns a descriptor and closes it at the end of the scope, so early returns do not leak it. A
// negative value, as from a failed open, is left alone.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and says whether everything written reached the file.
    bool close() {
        const int fd = fd_;
        // Cleared before closing so that the destructor does not close the same number again,
        // which may by then belong to another file.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_ = -1;
};

// write() may accept only part of the data: of 10 bytes it may take 4, and the next round sends
// the other 6. An interrupted call is simply repeated.
bool writeFully(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes the rename itself durable; failing here loses nothing the caller could act on, so it is not reported.
void syncParentDirectory(const std::string& path) {
    const auto slash = path.rfind('/');
    // "save.dat" gives ".", "/save.dat" gives "/" and "/a/b/save.dat" gives "/a/b".
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    FileDescriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

void Files::setAssetRoot(std::string path) { assetRoot_ = withoutTrailingSlashes(std::move(path)); }

std::string Files::assetPath(std::string_view name) const {
    if (assetRoot_.empty()) return std::string(name);
    std::string path = assetRoot_;
    // setAssetRoot() strips trailing slashes except from a lone "/", so only that root skips the
    // added one.
    if (path.back() != '/') path += '/';
    path += name;
    return path;
}

bool Files::assetExists(std::string_view name) const {
    struct stat st {};
    return ::stat(assetPath(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void Files::setWritableDir(std::string path) {
    writableDir_ = std::move(path);
    // An empty path stays empty; adding a slash would turn it into the root directory.
    if (!writableDir_.empty() && writableDir_.back() != '/') writableDir_ += '/';
}

std::optional<std::vector<std::uint8_t>> Files::readAll(const std::string& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;

    std::vector<std::uint8_t> bytes;
    // The reported size only saves reallocations. The loop reads until the end of the file, so one
    // that changes size meanwhile is still read to its end.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

bool Files::writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    // The temporary sits beside the target because rename() cannot cross file systems.
    const std::string temp = path + ".tmp";
    // A temporary left by a crash must neither block the save nor, if it is a link, redirect it.
    ::unlink(temp.c_str());
    FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.get() < 0) return false;

    // The data is synced before the rename, so after a crash the final name does not point to
    // half-written contents.
    bool ok = writeFully(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    // Kept at once, because the close and the unlink below may overwrite errno. A failed close
    // supplies the reason only if nothing failed earlier.
    int error = errno;
    if (!fd.close() && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        errno = error;
        return false;
    }
    syncParentDirectory(path);
    return true;
}

bool Files::isUsableDirectory(const std::string& path) {
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    // Why the folder could not be made is the reason to give; whether it is one now is checked apart.
    std::error_code created;
    std::filesystem::create_directories(path, created);
    std::error_code looked;
    if (!std::filesystem::is_directory(path, looked)) {
        errno = created ? created.value() : looked ? looked.value() : ENOTDIR;
        return false;
    }
    // Creating files in a directory takes both write and search permission; access() sets errno
    // itself when either is lacking.
    return ::access(path.c_str(), W_OK | X_OK) == 0;
}

Files& files() {
    static Files f;
    return f;
}

}  // namespace engine
