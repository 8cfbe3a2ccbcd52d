#pragma once

#include <functional>
#include <string_view>

namespace engine {

// Writes one printf-style line to stderr. Always on: it is for real errors.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Writes one printf-style line to stderr, only while debug logging is enabled.
void debugLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Switches debug logging on or off; it starts off.
void setDebugLogEnabled(bool on);
// True while debugLog() prints.
bool isDebugLogEnabled();
// True when the environment asks for debug logging (GLEAMPLATE_DEBUG=1); the desktop host passes this on.
bool debugLogEnabledFromEnvironment();

using MissingAssetHandler = std::function<void(std::string_view name)>;

// Reports an asset that could not be found: logs it the first time per name and calls the handler every time.
void reportMissingAsset(std::string_view name);
// Installs the handler that hears every missing asset (tests make it fail). Returns the previous one.
MissingAssetHandler setMissingAssetHandler(MissingAssetHandler handler);

}  // namespace engine
