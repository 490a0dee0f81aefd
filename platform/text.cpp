/*
 * Decodes and encodes single UTF-8 characters and builds the other text helpers on them.
 * isValidUtf8 and truncateUtf8 walk a text with utf8CharacterAt, stepping by each character's
 * length, while trim and formatMessage work on bytes alone. No function here keeps state.
 */
#include "platform/text.h"

namespace tavrel {

std::optional<Utf8Character> utf8CharacterAt(std::string_view text, std::size_t i) {
    // text[i] is read unchecked, so i must be below text.size().
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        return Utf8Character{lead, 1};
    }
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    // C0, C1 and F5 upward are refused as leads because they can only start overlong forms or
    // values past U+10FFFF; E0 and F0 can still start overlong forms, which least catches.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        least = 0x10000;
    } else {
        return std::nullopt;
    }
    if (i + length > text.size()) {
        return std::nullopt;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // E0 80 80 gives 0, below least 0x800; ED A0 80 gives 0xD800, a surrogate; F4 90 80 80 gives
    // 0x110000; each of them is refused.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return std::nullopt;
    }
    return Utf8Character{c, length};
}

// c is taken as a code point up to U+10FFFF, and its range picks the length: U+00E9 gives
// 0xC0|(0xE9>>6) = C3, then 0x80|0x29 = A9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// An empty text is valid; the walk stops at the first malformed sequence.
bool isValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto decoded = utf8CharacterAt(bytes, i);
        if (!decoded) {
            return false;
        }
        i += decoded->length;
    }
    return true;
}

std::string truncateUtf8(std::string_view text, std::size_t maxChars) {
    std::size_t i = 0;
    for (std::size_t count = 0; i < text.size() && count < maxChars; ++count) {
        const auto character = utf8CharacterAt(text, i);
        // A malformed byte steps by one and counts as a character; for "a" then C3 A9 with
        // maxChars 1, i stops at 1 and only "a" is kept.
        i += character ? character->length : 1;
    }
    return std::string(text.substr(0, i));
}

// The result views text's own bytes, so text must outlive it; an empty or all-blank text gives an
// empty view.
std::string_view trim(std::string_view text, std::string_view blanks) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Only the first %s is replaced: a second one stays literal, and a %s inside the argument is never
// read; a pattern without %s comes back whole.
std::string formatMessage(std::string_view pattern, std::string_view argument) {
    std::string out;
    const std::size_t at = pattern.find("%s");
    if (at == std::string_view::npos) {
        return std::string(pattern);
    }
    out.reserve(pattern.size() + argument.size());
    out.append(pattern.substr(0, at));
    out.append(argument);
    out.append(pattern.substr(at + 2));
    return out;
}

} // namespace tavrel
