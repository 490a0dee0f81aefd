// The one-line edit that shows a text box model and hands every edit back to
// it; the model's rules (lower case for the database user and password) decide
// the text the edit shows.
#pragma once

#include "app/message_boxes.h"
#include "fields/textbox.h"

#include <QLineEdit>

namespace tavrel {

class TextBoxEdit final : public QLineEdit {
    Q_OBJECT

public:
    explicit TextBoxEdit(TextBox& model, MessageBoxes& boxes, QWidget* parent);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showModel();

    TextBox& model_;
    ChangeNotifier::Subscription showing_; // ends with the widget
    MessageBoxes& boxes_;
};

} // namespace tavrel
