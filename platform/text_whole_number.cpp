// The one reader of whole numbers written in text, by the rules each caller
// gives it.
#include "platform/text.h"

#include "platform/exception.h"

#include <limits>

namespace tavrel {
namespace {

int digitValue(char c, unsigned base) {
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

// The prefix of hexadecimal digits ("$", "0x", "0X"), or 0 when there is none.
std::size_t hexadecimalPrefix(std::string_view text) {
    if (text.starts_with('$')) {
        return 1;
    }
    return text.starts_with("0x") || text.starts_with("0X") ? 2 : 0;
}

// The magnitude of one or more digits of the base, saturated once past any
// range a long long holds; nullopt when a character is no digit of the base.
std::optional<unsigned long long> magnitude(std::string_view digits, unsigned base) {
    constexpr unsigned long long kSaturated = std::numeric_limits<unsigned long long>::max();
    if (digits.empty()) {
        return std::nullopt;
    }
    unsigned long long value = 0;
    for (const char c : digits) {
        const int digit = digitValue(c, base);
        if (digit < 0) {
            return std::nullopt;
        }
        // Past this, one more digit of either base leaves a long long's range;
        // the digits after it are still read, so that a long number is told
        // apart from a text that is no number at all.
        value = value > (kSaturated - 15) / 16 ? kSaturated : value * base + digit;
    }
    return value;
}

WholeNumberReading inRange(bool negative, unsigned long long size, const WholeNumberRules& rules) {
    constexpr auto kMost = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    if (size > kMost + (negative ? 1 : 0)) {
        return {WholeNumberReading::Kind::OutsideRange, 0};
    }
    long long value = 0;
    if (!negative) {
        value = static_cast<long long>(size);
    } else if (size == kMost + 1) {
        value = std::numeric_limits<long long>::min();
    } else {
        value = -static_cast<long long>(size);
    }
    if (value < rules.least || value > rules.most) {
        return {WholeNumberReading::Kind::OutsideRange, 0};
    }
    return {WholeNumberReading::Kind::Number, value};
}

} // namespace

WholeNumberReading readWholeNumber(std::string_view text, const WholeNumberRules& rules) {
    const WholeNumberReading none;
    const std::size_t first = text.find_first_not_of(rules.leadingBlanks);
    if (first == std::string_view::npos) {
        return none;
    }
    text.remove_prefix(first);
    if (!rules.trailingBlanks.empty()) {
        text = text.substr(0, text.find_last_not_of(rules.trailingBlanks) + 1);
    }
    if (rules.hexadecimal) {
        if (const std::size_t prefix = hexadecimalPrefix(text); prefix != 0) {
            const auto size = magnitude(text.substr(prefix), 16);
            return size ? inRange(false, *size, rules) : none;
        }
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        using Signs = WholeNumberRules::Signs;
        const bool allowed = rules.signs == Signs::PlusOrMinus ||
                             (rules.signs == Signs::MinusOnly && text.front() == '-');
        if (!allowed) {
            return none;
        }
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const auto size = magnitude(text, 10);
    return size ? inRange(negative, *size, rules) : none;
}

std::optional<long long> wholeNumber(std::string_view text, const WholeNumberRules& rules) {
    const WholeNumberReading reading = readWholeNumber(text, rules);
    if (reading.kind != WholeNumberReading::Kind::Number) {
        return std::nullopt;
    }
    return reading.value;
}

int strToInt(std::string_view text) {
    if (const auto value = wholeNumberAs<int>(text, kStrToIntRules)) {
        return *value;
    }
    throw Exception(formatMessage("'%s' is not a valid integer value", text));
}

} // namespace tavrel
