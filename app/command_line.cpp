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
    if (argument == kPreviousMonthOption) {
        return CommandLine::Action::Run;
    }
    return CommandLine::Action::Usage;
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
    const std::string& first = arguments.front();
    const std::string sessionsWithValue = std::string(kSessionsOption) + "=";
    const auto usage = [&line](const std::string& argument) {
        line.action = CommandLine::Action::Usage;
        // "--" ends no option list here: the program takes no file names after it.
        line.unknownOption = looksLikeOption(argument);
        line.qtOption = line.unknownOption ? qtOptionName(argument) : std::string();
        line.unexpected = argument;
        return line;
    };
    const CommandLine::Action firstAction = optionAction(first);
    if (firstAction == CommandLine::Action::Help || firstAction == CommandLine::Action::Version) {
        if (arguments.size() > 1) {
            line.action = CommandLine::Action::Usage;
            line.unexpected = arguments[1];
            return line;
        }
        line.action = firstAction;
        return line;
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == kPreviousMonthOption && !line.previousMonth) {
            line.previousMonth = true;
        } else if (argument == kSessionsOption && !line.sessions) {
            if (i + 1 == arguments.size()) {
                line.action = CommandLine::Action::Usage;
                line.missingValue = argument;
                return line;
            }
            line.sessions = arguments[++i];
        } else if (argument.rfind(sessionsWithValue, 0) == 0 && !line.sessions) {
            line.sessions = argument.substr(sessionsWithValue.size());
        } else if (i == 0) {
            return usage(argument);
        } else {
            line.action = CommandLine::Action::Usage;
            line.unexpected = argument;
            return line;
        }
    }
    return line;
}

} // namespace tavrel
