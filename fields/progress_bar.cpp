/*
 * Each setter stores its value unchecked, then notifies onChanged's listeners.
 */
#include "fields/progress_bar.h"

namespace tavrel {

void ProgressBar::setPosition(int position) {
    position_ = position;
    onChanged.notify();
}

void ProgressBar::setMaximum(int maximum) {
    maximum_ = maximum;
    onChanged.notify();
}

} // namespace tavrel
