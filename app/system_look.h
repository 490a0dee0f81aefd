// What the window takes from the system it runs on: its font, its buttons' look
// and the separators the numeric boxes accept.
#pragma once

#include "fields/numericbox.h"

#include <QFont>

class QLabel;
class QObject;
class QStyle;

namespace tavrel {

// The one face of every control, at 8 points: "MS Sans Serif" where it is
// installed with that size, otherwise the first installed of the faces in
// kWindowFaces, and the system's sans-serif where none is.
QFont windowFont();

// The stand-ins for "MS Sans Serif", in order of preference: faces whose
// captions fit the labels that the layout sized for the original.
extern const char* const kWindowFaces[2];

// Only where none of those faces is installed can a caption be wider than its
// label; it then gets a narrower cut of the label's font, so that the fixed
// layout still shows it whole.
void fitCaption(QLabel& label);

// The application's style for the window's buttons, with a dotted focus mark
// on the button that has the focus, however the focus came there: the
// style's own mark shows only after the keyboard has moved the focus, if at
// all, and gives way to this one, so the mark is drawn once. Owned by owner.
QStyle* buttonStyle(QObject* owner);

// The decimal and thousands separators of the system's locale.
NumberFormat systemNumberFormat();

} // namespace tavrel
