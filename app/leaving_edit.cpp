#include "app/leaving_edit.h"

#include "app/failure_report.h"
#include "platform/exception.h"

#include <QFocusEvent>
#include <QMetaObject>
#include <QWidget>

#include <string>

namespace tavrel {

bool LeavesTheEdit(const QFocusEvent& event) {
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

void LeaveEdit(QWidget& edit, MessageBoxes& boxes, const std::function<void()>& rule) {
    RunEventHandler(boxes, [&] {
        try {
            rule();
        } catch (const Exception& refused) {
            // The focus is on its way to another control; a modal box in the
            // middle of that move would leave the click that started it half
            // delivered, so the box comes once the move is over.
            const std::string message = refused.message();
            QMetaObject::invokeMethod(
                &edit, [&boxes, message] { boxes.ShowError(message); }, Qt::QueuedConnection);
        }
    });
}

} // namespace tavrel
