/*
 * Converts text between UTF-8 and UTF-16 and turns malformed input into U+FFFD instead of
 * reporting an error. One direction peels one sequence at a time off the front of the text and
 * writes one or two units for it; the other walks the units, joins surrogate pairs and writes one
 * to four bytes per code point. No state is kept between calls.
 */
#include "hosts/java/utf16.h"

namespace gleamplate::jni {

namespace {

constexpr std::uint16_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The length of the well-formed sequence at the start of `s` and its code point, or 0 when there is none. The
// ranges of the second byte shut out overlong forms, surrogates and code points above U+10FFFF.
std::size_t decodeOne(std::string_view s, char32_t& code) {
    // Needs a non-empty `s`. The cast matters where char is signed: a byte such as 0xE2 would
    // otherwise compare as negative and pass for ASCII.
    const auto lead = static_cast<unsigned char>(s[0]);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    std::size_t length = 0;
    // The usual range of a second byte, narrowed below for four leads: E0 A0 80 is U+0800, the
    // lowest code point that needs three bytes, and ED 9F BF is U+D7FF, the last before the
    // surrogates.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Has to come before s[1] is read: the text may end in the middle of a sequence.
    if (s.size() < length) return 0;
    const auto second = static_cast<unsigned char>(s[1]);
    if (second < low || second > high) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (!isContinuation(b)) return 0;
        // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (b & 0x3Fu);
    }
    return length;
}

void append(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool isHighSurrogate(std::uint16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(std::uint16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::vector<std::uint16_t> utf16FromUtf8(std::string_view text) {
    std::vector<std::uint16_t> out;
    // Enough for any input, since no sequence gives more units than it has bytes.
    out.reserve(text.size());
    while (!text.empty()) {
        char32_t code = 0;
        const std::size_t length = decodeOne(text, code);
        if (length == 0) {
            out.push_back(kReplacement);
            // Only the lead is dropped, so decoding resumes at the very next byte: E2 82 41 gives
            // U+FFFD twice and then "A".
            text.remove_prefix(1);
            continue;
        }
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper ten bits 0x3D give D83D and whose lower ten bits
            // 0x200 give DE00.
            code -= 0x10000;
            out.push_back(static_cast<std::uint16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<std::uint16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<std::uint16_t>(code));
        }
        text.remove_prefix(length);
    }
    return out;
}

std::string utf8FromUtf16(std::span<const std::uint16_t> units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint16_t u = units[i];
        if (isHighSurrogate(u) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            append(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
            // The low half is used up; without this step it would come round again as a lone
            // surrogate.
            ++i;
        } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
            append(out, kReplacement);
        } else {
            append(out, u);
        }
    }
    return out;
}

}  // namespace gleamplate::jni
