#include "fields/lower_case.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace tavrel {
namespace {

struct CasePair {
    char32_t upper;
    char32_t lower;
};

// Written by scripts/lower-case-table; sorted by the upper-case character.
constexpr CasePair kLowerCase[] = {
#include "lower_case_table.inc" // beside this file, not published
};

// The length of the valid UTF-8 sequence at text[i] and its character, or 0
// where the bytes there are no valid sequence (a lone or cut byte, an
// overlong form, a surrogate, a value beyond U+10FFFF).
std::size_t decode(std::string_view text, std::size_t i, char32_t& c) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return 0;
    }
    return length;
}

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

} // namespace

char32_t lowerCaseOf(char32_t c) {
    const auto* found = std::lower_bound(std::begin(kLowerCase), std::end(kLowerCase), c,
                                         [](const CasePair& p, char32_t v) { return p.upper < v; });
    return found != std::end(kLowerCase) && found->upper == c ? found->lower : c;
}

std::string toLowerCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t length = decode(text, i, c);
        if (length == 0) {
            out += text[i]; // no character: the byte stays
            ++i;
            continue;
        }
        appendUtf8(out, lowerCaseOf(c));
        i += length;
    }
    return out;
}

} // namespace tavrel
