// A one-line text box as a plain model; the lower-case kind turns every letter
// put into it into lower case (the database user name and password boxes).
#pragma once

#include "fields/change_notifier.h"
#include "platform/text_encoding.h"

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

    // The characters the box can keep: those that ERP.INI's encoding can
    // hold, so that a save writes what the box shows. Every character until told.
    void holdOnly(TextEncoding encoding) { encoding_ = encoding; }
    // What the user is typing: as setText, kept until the box is left.
    void setEditText(std::string_view text);
    // What the box does when the user leaves it: a text with a character that
    // the box cannot keep fails with "The character '%s' cannot be stored in
    // ERP.INI, which is written in Windows-1252" and the box goes back to the
    // text it held before the typing.
    void leaveEdit();

    // Told of every change, for the widget that shows the box.
    ChangeNotifier onChanged;

private:
    Case case_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    std::string text_;
    std::string accepted_; // the text before the user's typing
};

} // namespace tavrel
