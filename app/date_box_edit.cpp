#include "app/date_box_edit.h"

#include "app/failure_report.h"
#include "app/leaving_edit.h"
#include "app/popup_place.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QToolButton>

namespace tavrel {
namespace {

// The blank is the mask's empty position, so the text of an empty box is
// "  /  /    ", the form the settings file and the commission run expect.
const QString kInputMask = QStringLiteral("99/99/9999; ");

QDate toQDate(DateTime date) {
    if (date == 0) {
        return {};
    }
    const CivilDate day = decodeDate(date);
    return {day.year, day.month, day.day};
}

} // namespace

DateBoxEdit::DateBoxEdit(DateBox& model, MessageBoxes& boxes, QWidget* parent)
    : QLineEdit(parent), model_(model), boxes_(boxes), button_(new QToolButton(this)) {
    setInputMask(kInputMask);
    button_->setObjectName(QStringLiteral("calendarButton"));
    button_->setArrowType(Qt::DownArrow);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setCursor(Qt::ArrowCursor);
    connect(button_, &QToolButton::clicked, this, [this] { openCalendar(); });

    showing_ = model_.onChanged.subscribe([this] { showModel(); });
    // text() leaves out the blanks of the empty positions; the box's text is
    // what the user sees, blanks included.
    connect(this, &QLineEdit::textEdited, this, [this] {
        runEventHandler(boxes_, [this] { model_.setText(displayText().toStdString()); });
    });
    showModel();
}

void DateBoxEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    const int side = height() - 4;
    button_->setGeometry(width() - side - 2, 2, side, side);
    setTextMargins(0, 0, side + 2, 0);
}

void DateBoxEdit::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool altDown = event->key() == Qt::Key_Down && modifiers == Qt::AltModifier;
    if (altDown || (event->key() == Qt::Key_F4 && modifiers == Qt::NoModifier)) {
        event->accept();
        openCalendar();
        return;
    }
    // The mask alone would step over the separator and leave the field's
    // other digit from the day shown before: over 10/01/2024, "2/1/" would
    // give 20/11. The model completes the field instead.
    if (event->text() == QLatin1String("/") && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier) {
        event->accept();
        const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
        deselect();
        int next = caret;
        runEventHandler(boxes_, [&] {
            next = static_cast<int>(model_.typeSeparator(static_cast<std::size_t>(caret)));
        });
        setCursorPosition(next);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateBoxEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (leavesTheEdit(*event)) {
        leaveEdit(*this, boxes_, [this] { model_.leaveEdit(); });
    }
}

void DateBoxEdit::showModel() {
    const QString text = QString::fromStdString(model_.text());
    if (text != displayText()) {
        setText(text);
    }
}

void DateBoxEdit::openCalendar() {
    if (calendar_ != nullptr) {
        return;
    }
    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("calendar"));
    calendar_->setWindowFlags(Qt::Popup);
    calendar_->setFont(font()); // a window of its own takes no font from its parent
    calendar_->setAttribute(Qt::WA_DeleteOnClose);
    calendar_->setGridVisible(true);
    const QDate shown = toQDate(model_.date());
    calendar_->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    connect(calendar_, &QCalendarWidget::clicked, this, &DateBoxEdit::pick);
    connect(calendar_, &QCalendarWidget::activated, this, &DateBoxEdit::pick);
    calendar_->adjustSize();
    // Under the box, or above it when the window sits low: never partly off
    // the screen, where its days could not be picked.
    const QRect box(mapToGlobal(QPoint(0, 0)), size());
    const QScreen* screen = QGuiApplication::screenAt(box.center());
    if (screen == nullptr) {
        screen = this->screen();
    }
    calendar_->move(
        popupPosition(box, calendar_->frameGeometry().size(), screen->availableGeometry()));
    calendar_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

void DateBoxEdit::pick(QDate day) {
    runEventHandler(boxes_, [this, day] {
        model_.setDate(encodeDate(day.year(), day.month(), day.day()).value_or(0.0));
    });
    if (calendar_ != nullptr) {
        calendar_->close();
    }
}

} // namespace tavrel
