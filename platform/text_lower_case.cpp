// Lower case: Unicode's, from the table that scripts/lower-case-table writes,
// and A to Z alone.
#include "platform/text.h"

#include <algorithm>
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

char asciiLowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

char32_t lowerCaseOf(char32_t c) {
    const auto* found = std::lower_bound(std::begin(kLowerCase), std::end(kLowerCase), c,
                                         [](const CasePair& p, char32_t v) { return p.upper < v; });
    return found != std::end(kLowerCase) && found->upper == c ? found->lower : c;
}

std::string toLowerCase(std::string_view text, Letters letters) {
    std::string out;
    out.reserve(text.size());
    if (letters == Letters::Ascii) {
        std::transform(text.begin(), text.end(), std::back_inserter(out), asciiLowerCase);
        return out;
    }
    for (std::size_t i = 0; i < text.size();) {
        const auto character = utf8CharacterAt(text, i);
        if (!character) {
            out += text[i]; // no character: the byte stays
            ++i;
            continue;
        }
        appendUtf8(out, lowerCaseOf(character->c));
        i += character->length;
    }
    return out;
}

} // namespace tavrel
