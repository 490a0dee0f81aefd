#include "app/message_boxes.h"

#include "app/application_title.h"

#include <QMessageBox>

namespace tavrel {
namespace {

void showModalBox(QMessageBox::Icon icon, const std::string& text) {
    // No parent: during the commission run the window is not on the screen
    // yet, so the box centres on the screen and blocks the whole application.
    QMessageBox box(icon, QString::fromUtf8(kApplicationTitle), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void ModalMessageBoxes::ShowError(const std::string& text) {
    showModalBox(QMessageBox::Critical, text);
}

void ModalMessageBoxes::ShowMessage(const std::string& text) {
    showModalBox(QMessageBox::NoIcon, text);
}

} // namespace tavrel
