// A one-line text box as a plain model; the lower-case kind turns every letter
// put into it into lower case (the database user name and password boxes).
#pragma once

#include "fields/change_notifier.h"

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

    // Told of every change, for the widget that shows the box.
    ChangeNotifier onChanged;

private:
    Case case_;
    std::string text_;
};

} // namespace tavrel
