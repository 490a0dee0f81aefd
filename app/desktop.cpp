/*
 * Finds the rectangle all screens span and the top-left corner that centres a window on it,
 * clamped inside.
 */
#include "app/desktop.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace tavrel {

QRect desktopRect() {
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens()) {
        desktop = desktop.united(screen->geometry());
    }
    return desktop;
}

QPoint centredOnDesktop(QSize window, QRect desktop) {
    int x = desktop.left() + (desktop.width() - window.width()) / 2;
    int y = desktop.top() + (desktop.height() - window.height()) / 2;
    // Right edge clamped first, left last: a 2000-wide window on a 1920-wide desktop at 0 gets x
    // -40, then -80, then 0.
    x = std::max(desktop.left(), std::min(x, desktop.left() + desktop.width() - window.width()));
    y = std::max(desktop.top(), std::min(y, desktop.top() + desktop.height() - window.height()));
    return {x, y};
}

} // namespace tavrel
