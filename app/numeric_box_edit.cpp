/*
 * Keeps a line edit and a NumericBox model in step. Model changes redraw the edit through
 * onChanged, and each keystroke reaches setEditText through RunEventHandler. Only a real loss of
 * focus commits the text through leaveEdit.
 */
#include "app/numeric_box_edit.h"

#include "app/failure_report.h"
#include "app/leaving_edit.h"

#include <QFocusEvent>

#include <algorithm>

namespace tavrel {

NumericBoxEdit::NumericBoxEdit(NumericBox& model, MessageBoxes& boxes, QWidget* parent)
    : QLineEdit(parent), model_(model), boxes_(boxes) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    model_.onChanged = [this] { showModel(); };
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        RunEventHandler(boxes_, [&] { model_.setEditText(text.toStdString()); });
    });
    showModel();
}

NumericBoxEdit::~NumericBoxEdit() {
    model_.onChanged = nullptr;
}

void NumericBoxEdit::focusInEvent(QFocusEvent* event) {
    if (!editing_) {
        editing_ = true;
        showModel();
    }
    QLineEdit::focusInEvent(event);
}

void NumericBoxEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Focus moves that LeavesTheEdit does not count keep editing_ set and commit nothing.
    if (!LeavesTheEdit(*event)) {
        return;
    }
    editing_ = false;
    LeaveEdit(*this, boxes_, [this] { model_.leaveEdit(); });
    showModel();
}

void NumericBoxEdit::showModel() {
    const QString shown = QString::fromStdString(editing_ ? model_.text() : model_.displayText());
    if (shown == text()) {
        return;
    }
    const int caret = cursorPosition();
    setText(shown);
    // The caret stays where it was, capped at the new length: at 5 in a text that becomes 3 long,
    // it moves to 3.
    setCursorPosition(std::min(caret, static_cast<int>(shown.size())));
}

} // namespace tavrel
