// Entry point of tavrel: the application, the main window, the commission run
// while the window is being shown, and the message loop until the window's
// close asks the application to end. Where nobody can answer a box (no
// display), the same run without a window: the boxes go to standard error,
// the settings are saved at the run's end as a close would, and a summary
// line goes to standard output. The exit status tells how the run ended.
#include "app/application_title.h"
#include "app/command_line.h"
#include "app/form_tavrel.h"
#include "app/message_boxes.h"
#include "app/no_display.h"
#include "app/run_report.h"
#include "app/run_scope.h"
#include "app/session.h"
#include "app/unattended_run.h"
#include "app/user_language.h"
#include "platform/stop_request.h"
#include "platform/translation.h"
#include "settings/settings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// The command line parser's own words in --help and its refusals, which the
// Portuguese messages give for Qt's translate() (installUserLanguage).
[[maybe_unused]] constexpr const char* kParserWords[] = {
    QT_TRANSLATE_NOOP("QCommandLineParser", "Usage: %1"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "[options]"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Options:"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays version information."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown option '%1'."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown options: %1."),
};

QString userText(const std::string& text) {
    return QString::fromStdString(text);
}

// --help and --version, which print and end before the settings are read;
// --previous-month alone runs; anything else on the command line is a usage
// error. Returns the status to end with, or nothing for a run.
std::optional<int> answerCommandLine(int argc, char* argv[], bool& previousMonth) {
    const tavrel::CommandLine line =
        tavrel::readCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.action == tavrel::CommandLine::Action::Run) {
        previousMonth = line.previousMonth;
        return std::nullopt;
    }
    QCoreApplication application(argc, argv);
    tavrel::installUserLanguage();
    QCoreApplication::setApplicationName(QLatin1String(tavrel::kProgramName));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVREL_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(userText(tavrel::inUserLanguage(
        "CommandLine",
        "Generates the pending multi-level commissions of the closed orders in the ERP's "
        "database. Its settings are the section TAVREL of ERP.INI beside the program; besides "
        "one of the options below it takes no argument.")));
    // "-platform" is one unknown option, not the letters p, l, a, ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Not addHelpOption(): its --help-all would list Qt's own options, which
    // the program does not take.
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")},
        userText(tavrel::inUserLanguage("CommandLine", "Displays this help and ends.")));
    parser.addOption(help);
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        QString::fromLatin1(tavrel::kPreviousMonthOption + 2),
        userText(tavrel::inUserLanguage(
            "CommandLine",
            "Walks the closed orders of the month before the server's current one, whatever day "
            "ERP.INI names; for a run just after a month's end."))));
    if (line.action == tavrel::CommandLine::Action::Help) {
        tavrel::writeStandardOutput(parser.helpText().toStdString());
        return static_cast<int>(tavrel::ExitStatus::Complete);
    }
    if (line.action == tavrel::CommandLine::Action::Version) {
        std::printf("%s %s\n", tavrel::kProgramName, TAVREL_VERSION);
        return static_cast<int>(tavrel::ExitStatus::Complete);
    }
    // An option nobody knows is named by the parser, in its words.
    // An empty argument is shown as one, not as nothing.
    const QString unexpected = line.unexpected.empty()
                                   ? QStringLiteral("''")
                                   : QString::fromLocal8Bit(line.unexpected.c_str());
    QString why;
    if (!line.qtOption.empty()) {
        why = userText(tavrel::inUserLanguage(
                           "CommandLine",
                           "%1 is one of Qt's own options, which this program does not take"))
                  .arg(unexpected);
        if (line.qtOption == "platform") {
            why += userText(tavrel::inUserLanguage(
                "CommandLine", " (name the platform in QT_QPA_PLATFORM instead)"));
        }
    } else if (line.unknownOption && !parser.parse(QCoreApplication::arguments())) {
        why = parser.errorText();
    } else {
        why = userText(tavrel::inUserLanguage("CommandLine", "unexpected argument: %1"))
                  .arg(unexpected);
    }
    const std::string name = tavrel::kProgramName;
    tavrel::writeStandardError(name + ": " + why.toStdString() + "\n" + name + ": " +
                               tavrel::inUserLanguage("CommandLine", "try '--help'") + "\n");
    return static_cast<int>(tavrel::ExitStatus::Usage);
}

// Without a display Qt warns about the desktop session it does not find
// (no XDG_RUNTIME_DIR, say); the journal is to hold the run's own lines.
void keepQtToItsFailures(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        tavrel::writeStandardError(std::string(tavrel::kProgramName) + ": " +
                                   message.toStdString() + "\n");
    }
}

// Nobody can answer a box: the run without a window, and its summary line.
int runUnattended(std::chrono::steady_clock::time_point started, bool previousMonth) {
    tavrel::StandardErrorBoxes standardError;
    tavrel::CountingMessageBoxes boxes(standardError);
    const std::string settingsFile = tavrel::settingsFilePath();
    tavrel::UnattendedRun program(settingsFile, boxes, previousMonth);
    const tavrel::RunOutcome outcome = program.start();
    const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    const std::string scope = tavrel::runScopeText(program.runSettings(), outcome, settingsFile,
                                                   program.refusedSettings());
    tavrel::writeSummaryLine(tavrel::summaryLine(outcome, boxes.reported(), taken, scope));
    return static_cast<int>(
        tavrel::exitStatusFor(outcome, boxes.reported(), program.closeSaveFailed()));
}

} // namespace

int main(int argc, char* argv[]) {
    tavrel::useStartersConsole();
    tavrel::useUserLanguage();
    bool previousMonth = false;
    if (const std::optional<int> status = answerCommandLine(argc, argv, previousMonth)) {
        return *status;
    }
    const auto started = std::chrono::steady_clock::now();
    tavrel::watchForStopRequests();
    tavrel::choosePlatformWithoutDisplay();
    const QtMessageHandler qtMessages = qInstallMessageHandler(keepQtToItsFailures);
    int qtArgc = 1; // the program takes no command line
    QApplication application(qtArgc, argv);
    tavrel::installUserLanguage();
    // Only the window's close operation ends the program; a window that Qt
    // sees closing (an error box, say) must not.
    QApplication::setQuitOnLastWindowClosed(false);

    if (tavrel::nobodyCanAnswer()) {
        return runUnattended(started, previousMonth);
    }
    qInstallMessageHandler(qtMessages);
    tavrel::ModalMessageBoxes modal;
    tavrel::CountingMessageBoxes boxes(modal);
    tavrel::TForm_Tavrel Form_Tavrel(tavrel::settingsFilePath(), boxes);
    Form_Tavrel.setPreviousMonth(previousMonth);
    const auto sessionEndWatch = tavrel::watchForSessionEnd([&Form_Tavrel] {
        if (!Form_Tavrel.endRequested()) {
            Form_Tavrel.close();
        }
    });
    Form_Tavrel.showMainWindow();
    // A stop asked for, during the run or while the window waits for the
    // user, ends the program the way the user's close does (the settings
    // saved); a run it stopped ends with a status of its own.
    const auto closeOnStopRequest = [&Form_Tavrel] {
        if (tavrel::stopRequested() && QApplication::activeModalWidget() == nullptr) {
            Form_Tavrel.close();
        }
    };
    closeOnStopRequest();
    // A complete run has already closed the window and asked for the end;
    // the message loop would never hear of it.
    if (!Form_Tavrel.endRequested()) {
        QTimer stopWatch;
        QObject::connect(&stopWatch, &QTimer::timeout, closeOnStopRequest);
        stopWatch.start(200);
        QApplication::exec();
    }
    return static_cast<int>(tavrel::exitStatusFor(Form_Tavrel.outcome(), boxes.reported(),
                                                  Form_Tavrel.closeSaveFailed()));
}
