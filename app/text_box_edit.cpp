#include "app/text_box_edit.h"

#include "app/failure_report.h"
#include "app/leaving_edit.h"

#include <QFocusEvent>

#include <algorithm>

namespace tavrel {

TextBoxEdit::TextBoxEdit(TextBox& model, MessageBoxes& boxes, QWidget* parent)
    : QLineEdit(parent), model_(model), boxes_(boxes) {
    showing_ = model_.onChanged.subscribe([this] { showModel(); });
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        runEventHandler(boxes_, [&] { model_.setEditText(text.toStdString()); });
    });
    showModel();
}

void TextBoxEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (leavesTheEdit(*event)) {
        leaveEdit(*this, boxes_, [this] { model_.leaveEdit(); });
    }
}

void TextBoxEdit::showModel() {
    const QString text = QString::fromStdString(model_.text());
    if (text == this->text()) {
        return;
    }
    // The model rewrote what was typed (a capital letter became small): keep
    // the caret where the user is typing.
    const int caret = cursorPosition();
    setText(text);
    setCursorPosition(std::min(caret, static_cast<int>(text.size())));
}

} // namespace tavrel
