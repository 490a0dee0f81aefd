// The numeric box of the window: a whole number (0 decimal places) with a text.
// The text is the number in decimal digits, except that 0 is the empty text;
// without the keyboard focus the box shows the number with the format "#0".
#pragma once

#include "fields/change_notifier.h"

#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

// The system's separators for numbers typed by the user.
struct NumberFormat {
    std::string decimalSeparator = ".";
    std::string thousandSeparator = ",";
};

class NumericBox {
public:
    explicit NumericBox(int startValue, NumberFormat format = {});

    // The current text: as last set, or as being typed in the widget.
    const std::string& text() const { return text_; }
    // Turns the text into the number, rounded to a whole number (halves away
    // from zero), and the text into that number's text. Fails with "'%s' is
    // not a valid floating point value" and keeps the number and the text.
    void setText(std::string_view text);
    // What the user is typing: kept as it stands until it is set with setText.
    void setEditText(std::string_view text);
    // What the box does when the user leaves it: the typed text is set with
    // setText, except that a number the box could not hand on as a whole
    // number (outside the 32-bit range once rounded) fails with "'%s' is not a
    // valid integer value". On either failure the box shows again the number
    // it held.
    void leaveEdit();

    double value() const { return value_; }
    // The current text taken anew, its fraction dropped; 0 when it is no
    // number. Fails with "'%s' is not a valid integer value" outside the
    // 32-bit range, rather than handing on a wrapped-around code.
    int asInteger() const;
    void setAsInteger(int value);

    // The number as shown without focus ("#0").
    std::string displayText() const;

    void setFormat(NumberFormat format) { format_ = std::move(format); }
    const NumberFormat& format() const { return format_; }

    ChangeNotifier onChanged;

private:
    void showValue();

    NumberFormat format_;
    double value_ = 0.0;
    std::string text_;
};

// The number that a numeric box's text stands for, or nullopt; cleaned
// receives the text after trimming and separator handling.
std::optional<double> parseNumericText(std::string_view text, const NumberFormat& format,
                                       std::string* cleaned = nullptr);

// The whole number that a numeric box takes from a text as it stands, by the
// box's own first steps (the blanks at both ends removed; nothing, and "-"
// alone, read as 0), then an optional sign and decimal digits within the
// 32-bit range. nullopt for any other text, among them those that the box
// would read as another number (a decimal point or comma, a group separator,
// an exponent) and those it would not read at all.
std::optional<int> wholeNumberAsItStands(std::string_view text);

} // namespace tavrel
