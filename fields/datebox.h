// The date box: a masked text for one day, dd/mm/yyyy with a blank in every
// empty position; the empty box reads "  /  /    ".
#pragma once

#include "fields/change_notifier.h"
#include "platform/datetime.h"

#include <string>
#include <string_view>

namespace tavrel {

class DateBox {
public:
    static constexpr std::string_view kEmptyText = "  /  /    ";

    const std::string& text() const { return text_; }
    // Stores the text unchanged; the mask's form comes with normalize().
    void setText(std::string_view text);

    // The day the text holds, at time 0; 0 when it holds no valid day.
    DateTime date() const;
    // Shows a day in the mask's form, or the empty box for date-time 0.
    void setDate(DateTime date);

    // What the box does when its control is created: a valid day is rewritten
    // in the mask's form, any other text leaves the box empty.
    void normalize();

    // What the box does when the user leaves it: the empty box is kept, and a
    // text that names a real day is taken and written in the mask's form
    // (" 2/1 /2024" becomes 02/01/2024); any other text, whole or partly
    // typed, fails with "'%s' is not a valid date" (the text as typed) and the
    // box goes back to the text it held before the typing.
    void leaveEdit();

    // A separator typed with the caret at position caret: right after the
    // first digit of the day or the month, that digit becomes the whole field
    // (2 becomes 02), so that the next digit goes to the next field; before a
    // separator it is stepped over; anywhere else it means nothing. Returns
    // where the caret goes.
    std::size_t typeSeparator(std::size_t caret);

    ChangeNotifier onChanged;

private:
    std::string text_{kEmptyText};
    std::string accepted_{kEmptyText}; // the text before the user's typing
};

// Whether a text holds no digit at all: the empty box, whatever its blanks.
bool isEmptyDayText(std::string_view text);

// The day a text of the form d/m/yyyy (blanks around the parts allowed) names.
DateTime parseDayText(std::string_view text);
std::string formatDayText(DateTime date);

} // namespace tavrel
