/*
 * Puts the popup below the anchor, else above it, else at the bottom of the area, then clamps it
 * inside the area; QRect::bottom() is the last row inside, hence the +1.
 */
#include "app/popup_place.h"

#include <algorithm>

namespace tavrel {

QPoint popupPosition(QRect anchor, QSize popup, QRect available) {
    int top = anchor.bottom() + 1;
    if (top + popup.height() > available.bottom() + 1) {
        const int above = anchor.top() - popup.height();
        top = above >= available.top() ? above : available.bottom() + 1 - popup.height();
    }
    // A popup taller than the area ends at its top.
    top = std::max(std::min(top, available.bottom() + 1 - popup.height()), available.top());
    const int left =
        std::max(std::min(anchor.left(), available.right() + 1 - popup.width()), available.left());
    return {left, top};
}

} // namespace tavrel
