// A one-line text box as a plain model; the lower-case kind turns every letter
// put into it into lower case (the database user name and password boxes).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tavrel {

class TextBox {
public:
    enum class Case { AsTyped, Lower };

    explicit TextBox(Case letterCase = Case::AsTyped) : case_(letterCase) {}

    const std::string& text() const { return text_; }
    // Line breaks are dropped: the box holds one line.
    void setText(std::string_view text);

    // Called after every change, for the widget that shows the box.
    std::function<void()> onChanged;

private:
    Case case_;
    std::string text_;
};

// A progress bar with minimum 0.
class ProgressBar {
public:
    int position() const { return position_; }
    int maximum() const { return maximum_; }
    void setPosition(int position);
    void setMaximum(int maximum);

    std::function<void()> onChanged;

private:
    int position_ = 0;
    int maximum_ = 100;
};

} // namespace tavrel
