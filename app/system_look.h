// What the window takes from the system it runs on: its font and the
// separators the numeric boxes accept.
#pragma once

#include "fields/numericbox.h"

#include <QFont>

class QLabel;

namespace tavrel {

// "MS Sans Serif" at 8 points where it is installed, otherwise the system's
// sans-serif at the same size.
QFont windowFont();

// A caption wider than its label gets a narrower face of the label's font, so
// that the fixed layout shows it whole whatever font stands in for the original.
void fitCaption(QLabel& label);

// The decimal and thousands separators of the system's locale.
NumberFormat systemNumberFormat();

} // namespace tavrel
