/*
 * Parses whole numbers in the ERP tools' form and lower-cases, cuts and trims UTF-8 text.
 * toLowerUtf8 and truncateUtf8 both walk the text with sequenceLength, which looks only at the
 * lead byte and the pattern of the bytes after it, and steps over a malformed byte alone, so
 * neither fails on bad input. strToInt wraps parseInteger, turning its nullopt into an Exception
 * whose message formatMessage builds.
 */
#include "platform/textconv.h"

#include "platform/text_encoding.h"

#include "platform/exception.h"

#include <cstdint>
#include <limits>

namespace tavrel {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Decodes one UTF-8 sequence at text[i]; returns its length (1 for a stray byte).
std::size_t sequenceLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    // Leads 80..BF keep length 1; a lead of F8 or above is turned back to 1 below.
    if (lead >= 0xF0 && lead < 0xF8) {
        length = 4;
    } else if (lead >= 0xE0) {
        length = 3;
    } else if (lead >= 0xC0) {
        length = 2;
    }
    // A sequence cut off by the end of the text, or with a following byte not of the form
    // 10xxxxxx, counts as one stray byte.
    if (lead >= 0xF8 || i + length > text.size()) {
        return 1;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return length;
}

char32_t lowerCodePoint(char32_t c) {
    if (c >= U'A' && c <= U'Z') {
        return c + 32;
    }
    // Latin-1: À..Þ except ×.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
        return c + 32;
    }
    // Latin Extended-A: pairs upper/lower, with the two offset runs.
    if (c >= 0x100 && c <= 0x137 && c % 2 == 0) {
        return c + 1;
    }
    if (c >= 0x139 && c <= 0x148 && c % 2 == 1) {
        return c + 1;
    }
    if (c >= 0x14A && c <= 0x177 && c % 2 == 0) {
        return c + 1;
    }
    // U+0178 is the one capital here whose small letter lies in Latin-1, at U+00FF.
    if (c == 0x178) {
        return 0xFF;
    }
    if ((c == 0x179 || c == 0x17B || c == 0x17D)) {
        return c + 1;
    }
    return c;
}

} // namespace

std::optional<int> parseInteger(std::string_view text) {
    std::size_t i = 0;
    // Only the blank is passed over, and only in front; a blank after the number fails the digit
    // checks below.
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    text.remove_prefix(i);
    if (text.empty()) {
        return std::nullopt;
    }

    std::size_t hexStart = 0;
    // The prefix is tested before any sign, so "-$10" is refused: after the sign, "$" is no
    // decimal digit.
    if (text[0] == '$') {
        hexStart = 1;
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        hexStart = 2;
    }
    if (hexStart != 0) {
        if (text.size() == hexStart) {
            return std::nullopt;
        }
        std::uint64_t value = 0;
        for (std::size_t k = hexStart; k < text.size(); ++k) {
            const int digit = hexDigit(text[k]);
            if (digit < 0) {
                return std::nullopt;
            }
            value = value * 16 + static_cast<unsigned>(digit);
            // A number past the signed range is no whole number, never the
            // negative one its two's complement would give.
            if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
                return std::nullopt;
            }
        }
        return static_cast<int>(value);
    }

    bool negative = false;
    std::size_t k = 0;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        k = 1;
    }
    if (k == text.size()) {
        return std::nullopt;
    }
    // The negative limit is one larger, 2147483648, so "-2147483648" is read and its negation
    // converts to INT_MIN; value stays within this limit before each multiply, so value*10 + 9
    // fits an int64.
    const std::int64_t limit = negative
                                   ? -static_cast<std::int64_t>(std::numeric_limits<int>::min())
                                   : std::numeric_limits<int>::max();
    std::int64_t value = 0;
    for (; k < text.size(); ++k) {
        const char c = text[k];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        if (value > limit) {
            return std::nullopt;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

int strToInt(std::string_view text) {
    if (const auto value = parseInteger(text)) {
        return *value;
    }
    throw Exception(formatMessage("'%s' is not a valid integer value", text));
}

std::string toLowerUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead >= 'A' && lead <= 'Z' ? lead + 32 : lead);
            ++i;
            continue;
        }
        const std::size_t length = sequenceLength(text, i);
        // Only two- and three-byte forms are decoded, since lowerCodePoint changes nothing above
        // U+017D; four-byte forms and stray bytes are copied as they are.
        if (length == 2 || length == 3) {
            char32_t c = length == 2 ? (lead & 0x1F) : (lead & 0x0F);
            for (std::size_t k = 1; k < length; ++k) {
                c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            }
            const char32_t lower = lowerCodePoint(c);
            // A character without a lower case keeps its own bytes, so the sequence stays byte for
            // byte as read.
            if (lower != c) {
                appendUtf8(out, lower);
            } else {
                out.append(text.substr(i, length));
            }
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

std::string truncateUtf8(std::string_view text, std::size_t maxChars) {
    std::size_t i = 0;
    for (std::size_t count = 0; i < text.size() && count < maxChars; ++count) {
        // Each malformed byte counts as one character, as sequenceLength steps over it alone.
        i += sequenceLength(text, i);
    }
    return std::string(text.substr(0, i));
}

// Returns a view into text; an empty or all-blank text gives an empty view.
std::string_view trim(std::string_view text, std::string_view blanks) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string formatMessage(std::string_view pattern, std::string_view argument) {
    std::string out;
    // Only the first %s is filled; with none, the pattern comes back unchanged.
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
