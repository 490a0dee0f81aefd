#include "app/command_line.h"

#include <string_view>

namespace tavrel {
namespace {

CommandLine::Action optionAction(const std::string& argument) {
    if (argument == "--help" || argument == "-h") {
        return CommandLine::Action::Help;
    }
    if (argument == "--version" || argument == "-v") {
        return CommandLine::Action::Version;
    }
    return CommandLine::Action::Run;
}

bool looksLikeOption(const std::string& argument) {
    return argument.size() > 1 && argument[0] == '-' && argument != "--";
}

// The options that QGuiApplication and QApplication take from a program's
// command line, with one dash or two; the program hands Qt none of them.
// Returns the option's name when the argument is one of them.
std::string qtOptionName(const std::string& argument) {
    constexpr std::string_view kQtOptions =
        " platform platformpluginpath platformtheme plugin qmljsdebugger qwindowgeometry"
        " qwindowicon qwindowtitle reverse session display geometry style stylesheet"
        " widgetcount nograb dograb sync name title visual ncols cmap ";
    std::string name = argument.substr(argument.rfind("--", 0) == 0 ? 2 : 1);
    name = name.substr(0, name.find('='));
    if (!name.empty() && kQtOptions.find(" " + name + " ") != std::string_view::npos) {
        return name;
    }
    return {};
}

} // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    if (arguments.empty()) {
        return line;
    }
    const auto usage = [&line](const std::string& argument, bool option) {
        line = CommandLine{};
        line.action = CommandLine::Action::Usage;
        line.unknownOption = option;
        line.qtOption = option ? qtOptionName(argument) : std::string();
        line.unexpected = argument;
        return line;
    };
    const std::string& first = arguments.front();
    line.action = optionAction(first);
    if (line.action == CommandLine::Action::Help || line.action == CommandLine::Action::Version) {
        if (arguments.size() > 1) {
            return usage(arguments[1], false);
        }
        return line;
    }
    // The run's options, each once, in any order.
    const std::string reportWithFile = std::string(kReportOption) + "=";
    const std::string sessionsWithValue = std::string(kSessionsOption) + "=";
    bool reportGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == kPreviousMonthOption && !line.previousMonth) {
            line.previousMonth = true;
        } else if (argument == kPreviewOption && !line.preview) {
            line.preview = true;
        } else if (argument == kReportOption && !reportGiven && i + 1 < arguments.size() &&
                   !arguments[i + 1].empty()) {
            reportGiven = true;
            line.reportPath = arguments[++i];
        } else if (argument.rfind(reportWithFile, 0) == 0 && !reportGiven &&
                   argument.size() > reportWithFile.size()) {
            reportGiven = true;
            line.reportPath = argument.substr(reportWithFile.size());
        } else if (argument == kSessionsOption && !line.sessions) {
            if (i + 1 == arguments.size()) {
                line = CommandLine{};
                line.action = CommandLine::Action::Usage;
                line.missingValue = argument;
                return line;
            }
            line.sessions = arguments[++i];
        } else if (argument.rfind(sessionsWithValue, 0) == 0 && !line.sessions) {
            line.sessions = argument.substr(sessionsWithValue.size());
        } else {
            // "--" ends no option list here: the program takes no file names after it.
            // An option given twice is an unexpected argument; --report
            // without its file is the parser's to name.
            const bool known = argument == kPreviousMonthOption || argument == kPreviewOption ||
                               argument == kSessionsOption ||
                               argument.rfind(sessionsWithValue, 0) == 0;
            return usage(argument, looksLikeOption(argument) && !known);
        }
    }
    return line;
}

} // namespace tavrel
