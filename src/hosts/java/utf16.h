#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gleamplate::jni {

// Java strings are UTF-16, the game's text is UTF-8. The JVM's own conversion reads "modified" UTF-8, which
// differs for characters beyond the first plane and for NUL, so the bridge converts by itself.

// Decodes UTF-8 into UTF-16 code units; characters beyond the first plane become surrogate pairs and every byte
// that does not belong to a well-formed sequence becomes one U+FFFD.
std::vector<std::uint16_t> utf16FromUtf8(std::string_view text);

// Encodes UTF-16 code units as UTF-8; a surrogate without its other half becomes U+FFFD.
std::string utf8FromUtf16(std::span<const std::uint16_t> units);

}  // namespace gleamplate::jni
