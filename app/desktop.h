// Where the window goes when it is shown: centred on the desktop, the
// rectangle that spans all screens, and kept inside it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tavrel {

QRect desktopRect();

// The top-left corner of a window of the given size centred on the desktop; a
// window larger than the desktop starts at its top-left corner.
QPoint centredOnDesktop(QSize window, QRect desktop);

} // namespace tavrel
