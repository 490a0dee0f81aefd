// Entry point of tavrel.
#include <QApplication>

int main(int argc, char* argv[]) {
    int qtArgc = 1; // the program takes no command line
    QApplication application(qtArgc, argv);
    (void)argc;
    return 0;
}
