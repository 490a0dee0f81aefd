// Entry point of tavrel: the application, the main window, the commission run
// while the window is being shown, and the message loop until the window's
// close asks the application to end.
#include "app/form_tavrel.h"
#include "app/message_boxes.h"
#include "settings/settings.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    (void)argc;
    int qtArgc = 1; // the program takes no command line
    QApplication application(qtArgc, argv);
    // Only the window's close operation ends the program; a window that Qt
    // sees closing (an error box, say) must not.
    QApplication::setQuitOnLastWindowClosed(false);

    tavrel::ModalMessageBoxes boxes;
    tavrel::TForm_Tavrel Form_Tavrel(tavrel::settingsFilePath(), boxes);
    Form_Tavrel.showMainWindow();
    // A complete run has already closed the window and asked for the end;
    // the message loop would never hear of it.
    if (!Form_Tavrel.endRequested()) {
        QApplication::exec();
    }
    return 0;
}
