// What the command line asks for. The program takes one option at most: the
// help, the version, or a run over the month before the server's current one
// (for a schedule's run just after a month's end). Anything beside it is a
// usage error, so that a mistyped crontab line ends with status 2 instead of
// doing something else without a word.
#pragma once

#include <string>
#include <vector>

namespace tavrel {

inline constexpr char kPreviousMonthOption[] = "--previous-month";

struct CommandLine {
    enum class Action { Run, Help, Version, Usage };
    Action action = Action::Run;
    bool previousMonth = false; // with Run
    // With Usage: the first argument is an option nobody knows (the parser of
    // the help names it in its words), or the argument that was not expected.
    bool unknownOption = false;
    std::string unexpected;
    // With Usage: the name of one of Qt's own options ("platform", "style",
    // ...) when the argument is one, which a Qt program usually takes and this
    // one does not; empty otherwise.
    std::string qtOption;
};

// arguments: the command line without the program's name.
CommandLine readCommandLine(const std::vector<std::string>& arguments);

} // namespace tavrel
