// Entry point of tavrel: the application, the main window, the commission run
// while the window is being shown, and the message loop until the window's
// close asks the application to end. Where nobody can answer a box (no
// display), the same run without a window: the boxes go to standard error,
// the settings are saved at the run's end as a close would, and a summary
// line goes to standard output. The exit status tells how the run ended.
#include "app/application_title.h"
#include "app/command_line.h"
#include "app/decision_report.h"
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
#include <memory>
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
// --previous-month, --preview, --report FILE and --sessions N run; anything
// else on the command line is a usage error. Returns the status to end with,
// or nothing for a run.
std::optional<int> answerCommandLine(int argc, char* argv[], tavrel::CommandLine& run) {
    const tavrel::CommandLine line =
        tavrel::readCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.action == tavrel::CommandLine::Action::Run) {
        run = line;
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
        "the options below it takes no argument.")));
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
    parser.addOption(QCommandLineOption(
        QString::fromLatin1(tavrel::kPreviewOption + 2),
        userText(tavrel::inUserLanguage(
            "CommandLine",
            "Reads as a run does and writes nothing, neither rows nor ERP.INI; the summary line "
            "tells what a run would write and replace."))));
    parser.addOption(QCommandLineOption(
        QString::fromLatin1(tavrel::kReportOption + 2),
        userText(tavrel::inUserLanguage(
            "CommandLine",
            "Writes one CSV line per decision of the run (or of the preview) into <file>, "
            "replacing it when the run ends.")),
        userText(tavrel::inUserLanguage("CommandLine", "file"))));
    parser.addOption(QCommandLineOption(
        QString::fromLatin1(tavrel::kSessionsOption + 2),
        userText(tavrel::inUserLanguage(
            "CommandLine",
            "Walks the orders on N sessions side by side (1 to 64; default 1, or sessions=N in "
            "the [tavrel] group of the client option files); for a server far away.")),
        QStringLiteral("N")));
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
    if (!line.missingValue.empty()) {
        why = userText(tavrel::inUserLanguage("CommandLine",
                                              "%1 needs a number of sessions after it (1 to 64)"))
                  .arg(QString::fromLatin1(line.missingValue.c_str()));
    } else if (!line.qtOption.empty()) {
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

// The report file asked for, created before anything else is done: a run
// whose report cannot be written does not start. Returns the status to end
// with when it cannot be created.
std::optional<int> createDecisionReport(const tavrel::CommandLine& line,
                                        std::unique_ptr<tavrel::DecisionReport>& report) {
    if (line.reportPath.empty()) {
        return std::nullopt;
    }
    std::string reason;
    report = tavrel::DecisionReport::create(line.reportPath, reason);
    if (report) {
        return std::nullopt;
    }
    tavrel::writeStandardError(
        std::string(tavrel::kProgramName) + ": " +
        tavrel::withValues(
            tavrel::inUserLanguage("Report",
                                   "the report %1 cannot be created: %2; the run is not started"),
            {tavrel::DecisionReport::pathText(line.reportPath), reason}) +
        "\n");
    return static_cast<int>(tavrel::ExitStatus::SettingsUnusable);
}

// Puts the report in place, its last line saying where a run that did not
// complete stopped; a report that could not be written is a failure reported.
void finishDecisionReport(tavrel::DecisionReport* report, const tavrel::RunOutcome& outcome,
                          const tavrel::ProgramRun& program, tavrel::MessageBoxes& boxes,
                          int reported) {
    if (report == nullptr) {
        return;
    }
    const std::optional<std::string> failed =
        report->finish(tavrel::stoppedLine(outcome, reported, program.lastRunMessage()));
    if (failed) {
        boxes.reportSilentFailure(tavrel::withValues(
            tavrel::inUserLanguage("Report", "The report %1 could not be written: %2"),
            {report->path(), *failed}));
    }
}

// The summary line of a run (or a preview) that started at started.
void writeRunSummary(std::chrono::steady_clock::time_point started,
                     const tavrel::RunOutcome& outcome, int reported,
                     const tavrel::ProgramRun& program, const std::string& settingsFile,
                     bool preview) {
    const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    const std::string scope = tavrel::runScopeText(program.runSettings(), outcome, settingsFile,
                                                   program.refusedSettings());
    tavrel::writeSummaryLine(tavrel::summaryLine(outcome, reported, taken, scope, preview));
}

// Nobody can answer a box: the run without a window, and its summary line.
int runUnattended(std::chrono::steady_clock::time_point started, const tavrel::CommandLine& line,
                  tavrel::DecisionReport* report) {
    tavrel::StandardErrorBoxes standardError;
    tavrel::CountingMessageBoxes boxes(standardError);
    const std::string settingsFile = tavrel::settingsFilePath();
    tavrel::UnattendedRun program(settingsFile, boxes, line.previousMonth, line.sessions);
    program.program().setPreview(line.preview);
    program.program().setDecisionReport(report);
    const tavrel::RunOutcome outcome = program.start();
    finishDecisionReport(report, outcome, program.program(), boxes, boxes.reported());
    writeRunSummary(started, outcome, boxes.reported(), program.program(), settingsFile,
                    line.preview);
    return static_cast<int>(
        tavrel::exitStatusFor(outcome, boxes.reported(), program.closeSaveFailed()));
}

} // namespace

int main(int argc, char* argv[]) {
    tavrel::useStartersConsole();
    tavrel::useUserLanguage();
    tavrel::CommandLine line;
    if (const std::optional<int> status = answerCommandLine(argc, argv, line)) {
        return *status;
    }
    const auto started = std::chrono::steady_clock::now();
    std::unique_ptr<tavrel::DecisionReport> report;
    if (const std::optional<int> status = createDecisionReport(line, report)) {
        return *status;
    }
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
        return runUnattended(started, line, report.get());
    }
    qInstallMessageHandler(qtMessages);
    tavrel::ModalMessageBoxes modal;
    tavrel::CountingMessageBoxes boxes(modal);
    tavrel::TForm_Tavrel Form_Tavrel(tavrel::settingsFilePath(), boxes);
    Form_Tavrel.setPreviousMonth(line.previousMonth);
    Form_Tavrel.setSessions(line.sessions);
    Form_Tavrel.program().setPreview(line.preview);
    Form_Tavrel.program().setDecisionReport(report.get());
    const auto sessionEndWatch = tavrel::watchForSessionEnd([&Form_Tavrel] {
        if (!Form_Tavrel.endRequested()) {
            Form_Tavrel.close();
        }
    });
    Form_Tavrel.showMainWindow();
    // The run is over once the window is shown: its report is put in place
    // now, not when the window that stays for the user is closed.
    finishDecisionReport(report.get(), Form_Tavrel.outcome(), Form_Tavrel.program(), boxes,
                         boxes.reported());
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
    // A preview's figures are its point: its summary line is written with
    // the window too.
    if (line.preview) {
        writeRunSummary(started, Form_Tavrel.outcome(), boxes.reported(), Form_Tavrel.program(),
                        Form_Tavrel.settingsPath(), true);
    }
    return static_cast<int>(tavrel::exitStatusFor(Form_Tavrel.outcome(), boxes.reported(),
                                                  Form_Tavrel.closeSaveFailed()));
}
