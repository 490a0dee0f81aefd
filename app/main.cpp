// Entry point of tavrel: the application, the main window, the commission run
// while the window is being shown, and the message loop until the window's
// close asks the application to end. Where nobody can answer a box (no
// display), the same run without a window: the boxes go to standard error,
// the settings are saved at the run's end as a close would, and a summary
// line goes to standard output. The exit status tells how the run ended.
#include "app/application_title.h"
#include "app/form_tavrel.h"
#include "app/message_boxes.h"
#include "app/no_display.h"
#include "app/run_report.h"
#include "app/session.h"
#include "app/unattended_run.h"
#include "settings/settings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <chrono>
#include <cstdio>

namespace {

// --help and --version, which print and end before the settings are read;
// anything else on the command line is a usage error.
int answerCommandLine(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QLatin1String(tavrel::kProgramName));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVREL_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Generates the pending multi-level commissions of the closed orders in the "
                       "ERP's database. Its settings are the section TAVREL of ERP.INI beside "
                       "the program; it takes no other option."));
    // Not addHelpOption(): its --help-all would list Qt's own options, which
    // the program does not take.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help and ends."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const bool parsed = parser.parse(QCoreApplication::arguments());
    if (parsed && parser.isSet(help)) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return static_cast<int>(tavrel::ExitStatus::Complete);
    }
    if (parsed && parser.isSet(version)) {
        std::printf("%s %s\n", tavrel::kProgramName, TAVREL_VERSION);
        return static_cast<int>(tavrel::ExitStatus::Complete);
    }
    const QString why = parsed ? QStringLiteral("unexpected argument: ") +
                                     parser.positionalArguments().join(QLatin1Char(' '))
                               : parser.errorText();
    std::fprintf(stderr, "%s: %s\n%s: try '--help'\n", tavrel::kProgramName,
                 why.toLocal8Bit().constData(), tavrel::kProgramName);
    return static_cast<int>(tavrel::ExitStatus::Usage);
}

// Without a display Qt warns about the desktop session it does not find
// (no XDG_RUNTIME_DIR, say); the journal is to hold the run's own lines.
void keepQtToItsFailures(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "%s: %s\n", tavrel::kProgramName, message.toLocal8Bit().constData());
    }
}

// Nobody can answer a box: the run without a window, and its summary line.
int runUnattended(std::chrono::steady_clock::time_point started) {
    tavrel::StandardErrorBoxes standardError;
    tavrel::CountingMessageBoxes boxes(standardError);
    tavrel::UnattendedRun program(tavrel::settingsFilePath(), boxes);
    const tavrel::RunOutcome outcome = program.start();
    const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    tavrel::writeSummaryLine(tavrel::summaryLine(outcome, boxes.reported(), taken));
    return static_cast<int>(tavrel::exitStatusFor(outcome, boxes.reported()));
}

} // namespace

int main(int argc, char* argv[]) {
    tavrel::useStartersConsole();
    if (argc > 1) {
        return answerCommandLine(argc, argv);
    }
    const auto started = std::chrono::steady_clock::now();
    tavrel::choosePlatformWithoutDisplay();
    const QtMessageHandler qtMessages = qInstallMessageHandler(keepQtToItsFailures);
    int qtArgc = 1; // the program takes no command line
    QApplication application(qtArgc, argv);
    // Only the window's close operation ends the program; a window that Qt
    // sees closing (an error box, say) must not.
    QApplication::setQuitOnLastWindowClosed(false);

    if (tavrel::nobodyCanAnswer()) {
        return runUnattended(started);
    }
    qInstallMessageHandler(qtMessages);
    tavrel::ModalMessageBoxes modal;
    tavrel::CountingMessageBoxes boxes(modal);
    tavrel::TForm_Tavrel Form_Tavrel(tavrel::settingsFilePath(), boxes);
    Form_Tavrel.showMainWindow();
    // A complete run has already closed the window and asked for the end;
    // the message loop would never hear of it.
    if (!Form_Tavrel.endRequested()) {
        QApplication::exec();
    }
    return static_cast<int>(tavrel::exitStatusFor(Form_Tavrel.outcome(), boxes.reported()));
}
