// What a box's edit does when the user leaves it: the model's rule for a left
// box runs, and a refusal is reported in the error box once the focus has
// reached the control the user went to.
#pragma once

#include "app/message_boxes.h"

#include <functional>

class QFocusEvent;
class QWidget;

namespace tavrel {

// Whether a focus-out means the user left the edit: another window in front
// (a box, a menu, the calendar) does not.
bool LeavesTheEdit(const QFocusEvent& event);

// Runs the model's rule for a left box; its refusal comes in the error box.
void LeaveEdit(QWidget& edit, MessageBoxes& boxes, const std::function<void()>& rule);

} // namespace tavrel
