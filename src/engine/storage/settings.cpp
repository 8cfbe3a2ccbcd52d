/*
 * Holds typed values in a sorted map that the getters read directly, and touches the JSON file
 * just in open and flush. The setters mark the map dirty when a value really changes, and flush
 * writes the whole map, clearing that mark after the write has succeeded. open first flushes to
 * the old path and then replaces everything in memory, so the order of its steps matters.
 */
#include "engine/storage/settings.h"

#include <filesystem>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cerrno>
#include <cstring>
#include <span>

#include "engine/platform/log.h"
#include "engine/storage/files.h"

namespace engine {

namespace {

// A missing key and a value of another type both come back as null, which is how the getters reach
// their defaults. T has to be exactly one of the variant's types. The pointer leads into the map,
// so use it before the entry changes.
template <class T>
const T* find(const std::map<std::string, std::variant<bool, int, std::string>, std::less<>>& values,
              std::string_view key) {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

bool Settings::getBool(std::string_view key) const {
    const bool* v = find<bool>(values_, key);
    return v ? *v : false;
}

int Settings::getInt(std::string_view key) const {
    const int* v = find<int>(values_, key);
    return v ? *v : 0;
}

std::string Settings::getString(std::string_view key) const {
    const std::string* v = find<std::string>(values_, key);
    return v ? *v : std::string();
}

// With int 3 stored, setting int 3 again returns early and costs no save, while setting a bool
// replaces both value and type and marks the store dirty. T must be the stored type itself, which
// is why setString builds a std::string first.
template <class T>
void Settings::set(std::string_view key, T value) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else if (const T* old = std::get_if<T>(&it->second); old && *old == value) {
        return;
    } else {
        it->second = std::move(value);
    }
    dirty_ = true;
}

void Settings::setBool(std::string_view key, bool value) { set(key, value); }
void Settings::setInt(std::string_view key, int value) { set(key, value); }
void Settings::setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }

void Settings::open(const std::string& path) {
    // Has to run before path_ changes: pending values belong to the old file, and flush writes to
    // whatever path_ holds.
    flush();
    path_ = path;
    values_.clear();
    dirty_ = false;
    failing_ = false;

    const auto bytes = Files::readAll(path);
    if (!bytes) {
        // No file yet is the first launch, not a fault.
        if (std::filesystem::exists(path)) log("settings: nothing readable at %s; starting empty", path.c_str());
        return;
    }
    rapidjson::Document doc;
    doc.Parse(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (doc.HasParseError()) {
        log("settings: %s is damaged (%s at byte %zu); starting empty", path.c_str(),
            rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
        return;
    }
    if (!doc.IsObject()) {
        log("settings: %s does not hold an object; starting empty", path.c_str());
        return;
    }
    for (const auto& member : doc.GetObject()) {
        std::string key(member.name.GetString(), member.name.GetStringLength());
        const auto& v = member.value;
        // IsInt accepts whole numbers that fit an int, so 2.5 and 3000000000 are skipped, as are
        // null, arrays and nested objects. Skipped members do not survive the next save, which
        // writes just what the map holds.
        if (v.IsBool()) {
            values_[std::move(key)] = v.GetBool();
        } else if (v.IsInt()) {
            values_[std::move(key)] = v.GetInt();
        } else if (v.IsString()) {
            values_[std::move(key)] = std::string(v.GetString(), v.GetStringLength());
        }
    }
}

void Settings::flush() {
    if (!dirty_ || path_.empty()) return;

    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    writer.StartObject();
    for (const auto& [key, value] : values_) {
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        if (const bool* b = std::get_if<bool>(&value)) {
            writer.Bool(*b);
        } else if (const int* i = std::get_if<int>(&value)) {
            writer.Int(*i);
        } else {
            // Bool and int are ruled out by now, so std::get cannot throw; another type in the
            // variant would need its own branch above.
            const std::string& s = std::get<std::string>(value);
            writer.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
        }
    }
    writer.EndObject();

    const std::span bytes(reinterpret_cast<const std::uint8_t*>(buffer.GetString()), buffer.GetSize());
    if (!Files::writeAtomically(path_, bytes)) {
        // Tried again at the end of every frame; one line per run of failures is enough.
        if (!failing_) log("settings: could not save %s: %s", path_.c_str(), std::strerror(errno));
        // dirty_ stays true on this path, which is what makes the next flush try again.
        failing_ = true;
        return;
    }
    dirty_ = false;
    failing_ = false;
}

Settings& settings() {
    static Settings s;
    return s;
}

}  // namespace engine
