#include "app/system_look.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>

#include <algorithm>

namespace tavrel {
namespace {

constexpr int kPointSize = 8;

int captionWidth(const QLabel& label, const QFont& font) {
    return QFontMetrics(font).horizontalAdvance(label.text());
}

} // namespace

QFont windowFont() {
    const QString original = QStringLiteral("MS Sans Serif");
    QFont font = QFontDatabase::families().contains(original)
                     ? QFont(original)
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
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
