// The edit of the date box model: a dd/mm/yyyy input mask with a blank in
// every empty position, and a button inside its right edge that opens a
// calendar for picking a day (Alt+Down or F4 from the keyboard). Leaving the
// edit with a text that names no day is reported in the error box and the box
// goes back to the day it held.
#pragma once

#include "app/message_boxes.h"
#include "fields/datebox.h"

#include <QDate>
#include <QLineEdit>
#include <QPointer>

class QCalendarWidget;
class QToolButton;

namespace tavrel {

class DateBoxEdit final : public QLineEdit {
    Q_OBJECT

public:
    explicit DateBoxEdit(DateBox& model, MessageBoxes& boxes, QWidget* parent);

    QToolButton* calendarButton() const { return button_; }
    // Opens the calendar under the box (above it where the screen ends there),
    // on the box's day or else on today.
    void openCalendar();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showModel();
    void pick(QDate day);

    DateBox& model_;
    ChangeNotifier::Subscription showing_; // ends with the widget
    MessageBoxes& boxes_;
    QToolButton* button_;
    QPointer<QCalendarWidget> calendar_;
};

} // namespace tavrel
