// What the command line asks for: the help or the version alone, or a run
// with at most one each of: the month before the server's current one (for a
// schedule's run just after a month's end), a preview that writes nothing, a
// report of the run's decisions into a file, and a number of sessions.
// Anything else is a usage error, so that a mistyped crontab line ends with
// status 2 instead of doing something else without a word.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavrel {

inline constexpr char kPreviousMonthOption[] = "--previous-month";
inline constexpr char kPreviewOption[] = "--preview";
inline constexpr char kReportOption[] = "--report";     // followed by the file, or =file
inline constexpr char kSessionsOption[] = "--sessions"; // followed by the number, or =number

struct CommandLine {
    enum class Action { Run, Help, Version, Usage };
    Action action = Action::Run;
    bool previousMonth = false; // with Run
    bool preview = false;       // with Run
    std::string reportPath;     // with Run: empty without --report
    // With Run: the text after --sessions ("--sessions 8" or "--sessions=8"),
    // as given; whether the run can use it is the run's to say.
    std::optional<std::string> sessions;
    // With Usage: an option that needs a value was given none.
    std::string missingValue;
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
