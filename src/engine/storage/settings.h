#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The player's settings and progress as keys and values, kept in memory and saved as one JSON file.
//
// Reads always come from memory. Changes mark the store dirty; the engine saves it at the end of the frame (and on
// going to the background or quitting), so that a burst of changes costs one write. Main thread only.
class Settings {
public:
    // The value of `key`; false when it is absent or not a bool.
    bool getBool(std::string_view key) const;
    // The value of `key`; 0 when it is absent or not an int.
    int getInt(std::string_view key) const;
    // The value of `key`; empty when it is absent or not a string.
    std::string getString(std::string_view key) const;

    // Sets `key`, replacing a value of any type. Setting the value it already has changes nothing.
    void setBool(std::string_view key, bool value);
    void setInt(std::string_view key, int value);
    void setString(std::string_view key, std::string_view value);

    // Saves pending changes to the old file, then reads `path`. A missing or damaged file, or one that does not
    // hold a JSON object, reads as empty (with one log line); members of other types than bool, int and string
    // read as absent.
    void open(const std::string& path);
    // The file the store saves to; empty while none is open.
    const std::string& path() const { return path_; }

    // True while there are changes that have not been saved.
    bool isDirty() const { return dirty_; }
    // Saves the whole store, if it has changed, by writing a new file and renaming it over the old one. A failed
    // save stays dirty and is tried again.
    void flush();
    // Called by the engine at the end of every frame and on going to the background or quitting.
    void flushIfDirty() { flush(); }

private:
    using Value = std::variant<bool, int, std::string>;

    template <class T>
    void set(std::string_view key, T value);

    std::map<std::string, Value, std::less<>> values_;
    std::string path_;
    bool dirty_ = false;
    bool failing_ = false;
};

// The process-wide settings.
Settings& settings();

}  // namespace engine
