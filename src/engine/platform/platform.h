#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What the game asks of the system it runs on, beyond drawing and sound.
class Platform {
public:
    virtual ~Platform() = default;
    // Shows a message to the player in a system dialog.
    virtual void showMessage(std::string_view title, std::string_view text) = 0;
    // Opens a web page in the system browser.
    virtual void openUrl(std::string_view url) = 0;
    // Opens a file of ours in the system's viewer for it.
    virtual void openFile(const std::string& path) = 0;
};

// True for an http:// or https:// address with a host and no blanks or control characters; with `secureOnly`,
// for an https:// one only.
bool isWebUrl(std::string_view url, bool secureOnly = false);

// The desktop's platform: SDL message boxes, and the browser for web addresses only.
class SdlPlatform : public Platform {
public:
    // Hands a checked address to the system; true when it was taken.
    using Launcher = std::function<bool(const std::string& url)>;

    // Opens addresses with SDL_OpenURL.
    SdlPlatform();
    // Opens addresses with `launcher`, so that tests can see what would be opened.
    explicit SdlPlatform(Launcher launcher);

    void showMessage(std::string_view title, std::string_view text) override;
    // Opens only web addresses (see isWebUrl); anything else is logged and ignored.
    void openUrl(std::string_view url) override;
    void openFile(const std::string& path) override;

private:
    Launcher launcher_;
};

// Keeps what the game asked for, so that tests can check it.
class RecordingPlatform : public Platform {
public:
    struct Message {
        std::string title;
        std::string text;
    };

    void showMessage(std::string_view title, std::string_view text) override;
    void openUrl(std::string_view url) override;
    void openFile(const std::string& path) override { files_.push_back(path); }

    // Every file opened, oldest first.
    const std::vector<std::string>& files() const { return files_; }
    // Every message shown, oldest first.
    const std::vector<Message>& messages() const { return messages_; }
    // Every address asked for, oldest first, checked or not.
    const std::vector<std::string>& urls() const { return urls_; }

private:
    std::vector<Message> messages_;
    std::vector<std::string> urls_;
    std::vector<std::string> files_;
};

// The process-wide platform; an SdlPlatform until another is installed.
Platform& platform();
// Installs the process-wide platform; null brings back an SdlPlatform.
void setPlatform(std::unique_ptr<Platform> p);

}  // namespace engine
