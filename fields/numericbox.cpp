/*
 * Reads the text of a numeric box as a number with the system's separators and keeps the box to
 * whole numbers. parseNumericText normalises the separators and checks the form before
 * std::from_chars converts the text. The box holds value_, rounded, and text_, shown, and setText,
 * leaveEdit and showValue keep the two in step. setEditText takes typing as it comes, and
 * asInteger reads text_ directly.
 */
#include "fields/numericbox.h"

#include "platform/exception.h"
#include "platform/text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tavrel {
namespace {

std::string wholeNumberText(double value) {
    // Printing the largest double with %.0f needs 309 digits plus a sign, so 400 bytes are always
    // enough.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// optional sign, digits with an optional decimal separator, optional exponent;
// at least one digit before the exponent.
bool isDecimalNumber(std::string_view text, std::string_view decimal) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    // Digits on both sides of the separator count together: with decimal "," both "5," and ",5"
    // pass, but "," alone does not.
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (!decimal.empty() && text.substr(i, decimal.size()) == decimal) {
        i += decimal.size();
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        std::size_t exponentDigits = 0;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return false;
        }
    }
    // Anything left over, such as a second separator or a trailing letter, makes the text fail.
    return i == text.size();
}

// The box's first steps on a text: the blanks at both ends go, and what is
// left without a digit but read as 0 is nothing and a minus sign alone.
std::string_view withoutOuterBlanks(std::string_view text) {
    return trim(text);
}

bool readsAsZeroWithoutDigits(std::string_view text) {
    // Only an empty text and a lone minus read as 0; a lone plus fails later in isDecimalNumber.
    return text.empty() || text == "-";
}

bool fitsWholeNumber(double value) {
    return value >= -2147483648.0 && value <= 2147483647.0;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // An empty from copies the text unchanged instead of matching at every position.
        if (!from.empty() && text.substr(i, from.size()) == from) {
            out.append(to);
            i += from.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

} // namespace

std::optional<double> parseNumericText(std::string_view text, const NumberFormat& format,
                                       std::string* cleaned) {
    text = withoutOuterBlanks(text);
    const std::string& decimal = format.decimalSeparator;
    const std::string& thousand = format.thousandSeparator;
    // Thousand separators are dropped first. With "." for thousands and "," for decimals,
    // "1.234,5" becomes "1234,5", and "1.5" becomes 15.
    std::string work = thousand != decimal ? replaceAll(text, thousand, "") : std::string(text);

    std::string clean;
    clean.reserve(work.size());
    for (std::size_t i = 0; i < work.size();) {
        const std::string_view rest = std::string_view(work).substr(i);
        if (!decimal.empty() && rest.substr(0, decimal.size()) == decimal) {
            clean.append(decimal);
            i += decimal.size();
        } else if (!thousand.empty() && rest.substr(0, thousand.size()) == thousand) {
            clean.append(thousand);
            i += thousand.size();
        } else if (work[i] == '.' || work[i] == ',') {
            clean.append(decimal);
            ++i;
        } else {
            clean += work[i++];
        }
    }
    // cleaned receives the text after this normalisation, before any check, for use in the error
    // messages.
    if (cleaned != nullptr) {
        *cleaned = clean;
    }
    if (readsAsZeroWithoutDigits(clean)) {
        return 0.0;
    }
    if (!isDecimalNumber(clean, decimal)) {
        return std::nullopt;
    }
    std::string plain = replaceAll(clean, decimal, ".");
    const char* begin = plain.data();
    if (*begin == '+') {
        ++begin; // from_chars takes no plus sign
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(begin, plain.data() + plain.size(), value);
    // An out-of-range value sets ec, so text that overflows is refused rather than turned into
    // infinity.
    if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> wholeNumberAsItStands(std::string_view text) {
    text = withoutOuterBlanks(text);
    if (readsAsZeroWithoutDigits(text)) {
        return 0;
    }
    // No separator handling here: the trimmed text goes to the whole-number parser with its
    // default rules.
    return wholeNumberAs<int>(text, WholeNumberRules{});
}

NumericBox::NumericBox(int startValue, NumberFormat format) : format_(std::move(format)) {
    setAsInteger(startValue);
}

void NumericBox::setText(std::string_view text) {
    std::string cleaned;
    const auto number = parseNumericText(text, format_, &cleaned);
    if (!number) {
        throw Exception(formatMessage("'%s' is not a valid floating point value", cleaned));
    }
    // std::round takes halves away from zero, so 2.5 is stored as 3 and -2.5 as -3.
    value_ = std::round(*number) + 0.0; // + 0.0 turns -0 into 0
    showValue();
}

void NumericBox::setEditText(std::string_view text) {
    text_ = std::string(text);
    onChanged.notify();
}

void NumericBox::leaveEdit() {
    std::string cleaned;
    const auto number = parseNumericText(text_, format_, &cleaned);
    try {
        // The range check runs on the rounded value before setText. Text that does not parse skips
        // it, and setText then throws the floating-point message instead. Either way, showValue
        // puts back the text of the last stored value.
        if (number && !fitsWholeNumber(std::round(*number))) {
            throw Exception(formatMessage("'%s' is not a valid integer value", cleaned));
        }
        setText(text_);
    } catch (const Exception&) {
        showValue();
        throw;
    }
}

// Told only when the text changes: a box that is left as it was has not been
// changed, and whoever listens (the settings, to know what the operator
// corrected) must not hear otherwise.
void NumericBox::showValue() {
    // A value of 0 shows as an empty box.
    std::string shown = value_ == 0.0 ? std::string() : wholeNumberText(value_);
    if (shown == text_) {
        return;
    }
    text_ = std::move(shown);
    onChanged.notify();
}

int NumericBox::asInteger() const {
    const auto number = parseNumericText(text_, format_);
    if (!number) {
        return 0;
    }
    // Truncates where setText rounds: with decimal ",", "2,7" reads 2 here but would be stored as
    // 3. Text that does not parse reads 0.
    const double whole = std::trunc(*number);
    if (!fitsWholeNumber(whole)) {
        throw Exception(formatMessage("'%s' is not a valid integer value", text_));
    }
    return static_cast<int>(whole);
}

void NumericBox::setAsInteger(int value) {
    value_ = value;
    // Unlike showValue, this notifies even when the text is unchanged.
    text_ = value == 0 ? std::string() : std::to_string(value);
    onChanged.notify();
}

std::string NumericBox::displayText() const {
    // Gives "0" for a zero value, where the box itself shows nothing.
    return wholeNumberText(value_);
}

} // namespace tavrel
