/*
 * The box keeps two texts: text_, which every setEditText replaces, and accepted_, the last text
 * taken by setText or by a leaveEdit that passed. Because setText goes through setEditText, its
 * text also loses line breaks and is lower-cased.
 */
#include "fields/textbox.h"

#include "platform/exception.h"
#include "platform/text.h"
#include "platform/translation.h"

namespace tavrel {

void TextBox::setText(std::string_view text) {
    setEditText(text);
    accepted_ = text_;
}

void TextBox::leaveEdit() {
    const auto refused = firstCharacterNotIn(text_, encoding_);
    if (!refused) {
        accepted_ = text_;
        return;
    }
    // The text goes back, and the widget is told, before the throw, so the box already shows the
    // accepted text when the caller gets the exception.
    text_ = accepted_;
    onChanged.notify();
    throw Exception(withValues(
        inUserLanguage("Settings",
                       "The character '%1' cannot be stored in ERP.INI, which is written in %2"),
        {*refused, encodingName(encoding_)}));
}

void TextBox::setEditText(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        // CR and LF are each dropped alone, so "a\r\nb" becomes "ab".
        if (c != '\r' && c != '\n') {
            line += c;
        }
    }
    text_ = case_ == Case::Lower ? toLowerCase(line) : std::move(line);
    onChanged.notify();
}

} // namespace tavrel
