#include "engine/platform/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace engine {

namespace {

struct LogState {
    std::atomic<bool> debugEnabled = false;
    std::mutex mutex;
    std::set<std::string, std::less<>> reportedAssets;
    MissingAssetHandler missingAssetHandler;
};

// Built on first use, so that logging works from any static initialiser.
LogState& state() {
    static LogState s;
    return s;
}

// Formats the whole line first and writes it with one call, so that lines from other threads do not interleave.
void writeLine(const char* fmt, std::va_list args) {
    std::va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, measure);
    va_end(measure);
    if (length < 0) return;
    std::string line(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(line.data(), line.size() + 1, fmt, args);
    if (line.empty() || line.back() != '\n') line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

void log(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    writeLine(fmt, args);
    va_end(args);
}

void debugLog(const char* fmt, ...) {
    if (!state().debugEnabled.load(std::memory_order_relaxed)) return;
    std::va_list args;
    va_start(args, fmt);
    writeLine(fmt, args);
    va_end(args);
}

void setDebugLogEnabled(bool on) { state().debugEnabled.store(on, std::memory_order_relaxed); }

bool isDebugLogEnabled() { return state().debugEnabled.load(std::memory_order_relaxed); }

bool debugLogEnabledFromEnvironment() {
    const char* value = std::getenv("GLEAMPLATE_DEBUG");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

void reportMissingAsset(std::string_view name) {
    LogState& s = state();
    MissingAssetHandler handler;
    bool first = false;
    {
        std::lock_guard lock(s.mutex);
        first = s.reportedAssets.emplace(name).second;
        handler = s.missingAssetHandler;
    }
    if (first) log("missing asset: %.*s", static_cast<int>(name.size()), name.data());
    // Called outside the lock, so that a handler may report or log in turn.
    if (handler) handler(name);
}

MissingAssetHandler setMissingAssetHandler(MissingAssetHandler handler) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    std::swap(s.missingAssetHandler, handler);
    return handler;
}

}  // namespace engine
