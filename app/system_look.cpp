#include "app/system_look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

#include <algorithm>

namespace tavrel {
namespace {

constexpr int kPointSize = 8;

int captionWidth(const QLabel& label, const QFont& font) {
    return QFontMetrics(font).horizontalAdvance(label.text());
}

// "MS Sans Serif" is a bitmap face: only a face with an 8-point size is the
// one the window was drawn for. Wine's own, whose smallest size is 10 points,
// would overflow the labels, and a bitmap face cannot be narrowed to fit.
bool drawsEightPoints(const QString& family) {
    return QFontDatabase::isSmoothlyScalable(family) ||
           QFontDatabase::pointSizes(family).contains(kPointSize);
}

QFont installedFace() {
    const QStringList installed = QFontDatabase::families();
    const QString original = QStringLiteral("MS Sans Serif");
    if (installed.contains(original) && drawsEightPoints(original)) {
        return QFont(original);
    }
    for (const char* face : kWindowFaces) {
        if (installed.contains(QLatin1String(face))) {
            return QFont(QLatin1String(face));
        }
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

// The base style's own mark on a button, where it draws one (Windows draws it
// always, Fusion after a key has moved the focus), gives way to this one, so
// that the mark is drawn once and in one place whatever the style.
class FocusMarkStyle final : public QProxyStyle {
public:
    explicit FocusMarkStyle(const QString& base) : QProxyStyle(base) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element != CE_PushButton || !(option->state & State_HasFocus)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The base style draws the button's parts through this style again
        // (its bevel, its label) before its focus mark.
        drawingFocusedButton_ = true;
        QProxyStyle::drawControl(element, option, painter, widget);
        drawingFocusedButton_ = false;
        const QRect mark =
            subElementRect(SE_PushButtonFocusRect, option, widget).adjusted(1, 1, -2, -2);
        painter->save();
        painter->setPen(QPen(option->palette.color(QPalette::WindowText), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(mark);
        painter->restore();
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameFocusRect && drawingFocusedButton_) {
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    mutable bool drawingFocusedButton_ = false;
};

} // namespace

QStyle* buttonStyle(QObject* owner) {
    auto* style = new FocusMarkStyle(QApplication::style()->name()); // the application's own
    style->setParent(owner);
    return style;
}

// Liberation Sans has the widths of Arial, which at the window's 11 pixels
// are 1 to 3 pixels too wide for eight of the nine field labels; its narrow
// cut, the widths of Arial Narrow, fits every one of them.
const char* const kWindowFaces[2] = {"Liberation Sans Narrow", "Arial Narrow"};

QFont windowFont() {
    QFont font = installedFace();
    font.setPointSize(kPointSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

void fitCaption(QLabel& label) {
    const int available = label.width();
    QFont font = label.font();
    if (captionWidth(label, font) <= available) {
        return;
    }
    font.setStretch(QFont::Condensed);
    const int condensed = captionWidth(label, font);
    if (condensed > available) {
        font.setStretch(
            std::max(int{QFont::UltraCondensed}, int{QFont::Condensed} * available / condensed));
    }
    label.setFont(font);
}

NumberFormat systemNumberFormat() {
    const QLocale locale = QLocale::system();
    return NumberFormat{locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()};
}

} // namespace tavrel
