// Where a popup that hangs from a control goes: wholly on the screen.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tavrel {

// The top-left corner of a popup of the given size for the control at anchor
// (global coordinates), inside available (the screen's area without its
// panels): under the control, left edges aligned, where it fits below it;
// otherwise above it where it fits there; otherwise at the bottom of the
// area. Moved sideways as far as needed to end inside the area; a popup
// larger than the area starts at its top-left corner.
QPoint popupPosition(QRect anchor, QSize popup, QRect available);

} // namespace tavrel
