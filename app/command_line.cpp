#include "app/command_line.h"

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

} // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    if (arguments.empty()) {
        return line;
    }
    const std::string& first = arguments.front();
    line.action = optionAction(first);
    if (line.action == CommandLine::Action::Usage) {
        // "--" ends no option list here: the program takes no file names after it.
        line.unknownOption = looksLikeOption(first);
        line.unexpected = first;
        return line;
    }
    if (arguments.size() > 1) {
        line.action = CommandLine::Action::Usage;
        line.unexpected = arguments[1];
        return line;
    }
    line.previousMonth = first == kPreviousMonthOption;
    return line;
}

} // namespace tavrel
