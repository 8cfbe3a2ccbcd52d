/*
 * Offers the build settings' version under the game's namespace, so it is set in one place.
 */
#pragma once

#include "app/build_settings.h"

namespace gleamplate {
inline constexpr const char* kVersion = build::kVersion;
}
