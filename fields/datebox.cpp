/*
 * Keeps a date box's text in the dd/mm/yyyy mask and converts it to and from a DateTime, where 0
 * means no day. text_ is what the box shows, and accepted_ is the last text that normalize or
 * leaveEdit took, which a refused edit returns to; listeners hear of changes through onChanged.
 */
#include "fields/datebox.h"

#include "platform/exception.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdio>

namespace tavrel {
namespace {

// Parses one part of a date: blanks around 1..maxDigits digits.
bool parsePart(std::string_view part, std::size_t minDigits, std::size_t maxDigits, int& out) {
    // With signs refused, a part such as "+2" fails; out stays 0 whenever false is returned.
    constexpr WholeNumberRules kDigitsAlone{.signs = WholeNumberRules::Signs::None, .least = 0};
    part = trim(part);
    if (part.size() < minDigits || part.size() > maxDigits) {
        return false;
    }
    const auto number = wholeNumberAs<int>(part, kDigitsAlone);
    out = number.value_or(0);
    return number.has_value();
}

} // namespace

DateTime parseDayText(std::string_view text) {
    const std::size_t first = text.find('/');
    if (first == std::string_view::npos) {
        return 0;
    }
    // The year is everything after the second slash, so a third slash makes the parse fail. For "
    // 2/1 /2024" the parts read 2, 1 and 2024.
    const std::size_t second = text.find('/', first + 1);
    if (second == std::string_view::npos) {
        return 0;
    }
    int day = 0;
    int month = 0;
    int year = 0;
    if (!parsePart(text.substr(0, first), 1, 2, day) ||
        !parsePart(text.substr(first + 1, second - first - 1), 1, 2, month) ||
        !parsePart(text.substr(second + 1), 4, 4, year)) {
        return 0;
    }
    // encodeDate refuses a day that does not exist, such as 31/02, and that also gives 0.
    return encodeDate(year, month, day).value_or(0.0);
}

bool isEmptyDayText(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string formatDayText(DateTime date) {
    if (date == 0) {
        return std::string(DateBox::kEmptyText);
    }
    const CivilDate d = decodeDate(date);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", d.day, d.month, d.year);
    return buffer;
}

void DateBox::setText(std::string_view text) {
    text_ = std::string(text);
    onChanged.notify();
}

DateTime DateBox::date() const {
    return parseDayText(text_);
}

void DateBox::setDate(DateTime date) {
    text_ = formatDayText(date);
    // normalize parses the formatted text again and records it as accepted_, so setDate(0) leaves
    // the empty box.
    normalize();
}

void DateBox::normalize() {
    text_ = formatDayText(date());
    accepted_ = text_;
    onChanged.notify();
}

void DateBox::leaveEdit() {
    if (isEmptyDayText(text_)) {
        accepted_ = text_;
        return;
    }
    if (const DateTime day = date(); day != 0) {
        std::string shown = formatDayText(day);
        accepted_ = shown;
        if (shown != text_) { // a box left as it was has not changed
            text_ = std::move(shown);
            onChanged.notify();
        }
        return;
    }
    // The refused text is copied before text_ is restored, so the message can show it.
    const std::string refused = text_;
    text_ = accepted_;
    onChanged.notify();
    throw Exception(formatMessage("'%s' is not a valid date", refused));
}

std::size_t DateBox::typeSeparator(std::size_t caret) {
    // Where the mask's fields lie: dd/mm/yyyy.
    constexpr std::size_t kDayEnd = 2;
    constexpr std::size_t kMonthEnd = 5;
    // Only a text of the mask's full length, with both slashes in place, is touched.
    if (text_.size() != kEmptyText.size() || text_[kDayEnd] != '/' || text_[kMonthEnd] != '/') {
        return caret;
    }
    if (caret == kDayEnd || caret == kMonthEnd) {
        return caret + 1;
    }
    if (caret != kDayEnd - 1 && caret != kMonthEnd - 1) {
        return caret;
    }
    // A caret at 1 or 4 gives field 0 or 3. For example, "2 /  /    " with the caret at 1 becomes
    // "02/  /    ", and the caret moves to 3, the month's first position.
    const std::size_t field = caret - 1;
    const char digit = text_[field];
    if (digit < '0' || digit > '9') {
        return caret;
    }
    text_[field] = '0';
    text_[field + 1] = digit;
    onChanged.notify();
    return caret + 2;
}

} // namespace tavrel
