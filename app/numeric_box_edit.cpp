#include "app/numeric_box_edit.h"

#include "app/failure_report.h"
#include "platform/exception.h"

#include <QFocusEvent>
#include <QMetaObject>

#include <algorithm>

namespace tavrel {

NumericBoxEdit::NumericBoxEdit(NumericBox& model, MessageBoxes& boxes, QWidget* parent)
    : QLineEdit(parent), model_(model), boxes_(boxes) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    showing_ = model_.onChanged.subscribe([this] { showModel(); });
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        runEventHandler(boxes_, [&] { model_.setEditText(text.toStdString()); });
    });
    showModel();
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
    // Another window in front (a box, a menu) does not mean the user left the edit.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
        return;
    }
    editing_ = false;
    runEventHandler(boxes_, [this] { commit(); });
    showModel();
}

void NumericBoxEdit::commit() {
    try {
        model_.setText(model_.text());
    } catch (const Exception& rejected) {
        model_.setText(model_.displayText());
        // The focus is on its way to another control; a modal box in the
        // middle of that move would leave the click that started it half
        // delivered, so the box comes once the move is over.
        const std::string message = rejected.message();
        QMetaObject::invokeMethod(
            this, [this, message] { boxes_.ShowError(message); }, Qt::QueuedConnection);
    }
}

void NumericBoxEdit::showModel() {
    const QString shown = QString::fromStdString(editing_ ? model_.text() : model_.displayText());
    if (shown == text()) {
        return;
    }
    const int caret = cursorPosition();
    setText(shown);
    setCursorPosition(std::min(caret, static_cast<int>(shown.size())));
}

} // namespace tavrel
