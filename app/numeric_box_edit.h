// The edit of a numeric box model. With the keyboard focus it shows the box's
// text as typed; without it, the number in the display format ("#0"). Leaving
// the edit turns the typed text into the number; a text that is no number, or
// a number outside the whole-number range, is reported in the error box and
// the box goes back to the last number it held.
#pragma once

#include "app/message_boxes.h"
#include "fields/numericbox.h"

#include <QLineEdit>

namespace tavrel {

class NumericBoxEdit final : public QLineEdit {
    Q_OBJECT

public:
    explicit NumericBoxEdit(NumericBox& model, MessageBoxes& boxes, QWidget* parent);
    ~NumericBoxEdit() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showModel();

    NumericBox& model_;
    MessageBoxes& boxes_;
    bool editing_ = false;
};

} // namespace tavrel
