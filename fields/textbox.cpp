#include "fields/textbox.h"

#include "fields/lower_case.h"

namespace tavrel {

void TextBox::setText(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        if (c != '\r' && c != '\n') {
            line += c;
        }
    }
    text_ = case_ == Case::Lower ? toLowerCase(line) : std::move(line);
    onChanged.notify();
}

} // namespace tavrel
