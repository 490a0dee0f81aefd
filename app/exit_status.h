// The process's exit statuses, listed once: the program returns them, and the
// tables of docs/operating.md, docs/windows.md and the zip's README.txt are
// checked against this list (tests/exit_status_docs_test.cpp).
#pragma once

namespace tavrel {

// TAVREL_EXIT_STATUSES(X) calls X(name, number, words) for each status, in
// the order of the number; words are how the tables begin its line.
#define TAVREL_EXIT_STATUSES(X)                                                                    \
    /* every order walked and nothing reported */                                                  \
    X(Complete, 0, "complete")                                                                     \
    /* an unknown option or argument */                                                            \
    X(Usage, 2, "not run")                                                                         \
    /* no host */                                                                                  \
    X(NotStarted, 3, "not started")                                                                \
    /* the connection could not be set up or opened */                                             \
    X(NoConnection, 4, "no connection")                                                            \
    /* a failure stopped the run (levels check, database, run lock) */                             \
    X(Stopped, 5, "stopped by a failure after the connection")                                     \
    /* every order walked, but something was reported; or no host and ERP.INI */                   \
    /* could not be written at the close */                                                        \
    X(CompletedWithFailures, 6, "complete, but something was reported")                            \
    /* a stored setting cannot be used, or ERP.INI cannot be read */                               \
    X(SettingsUnusable, 7, "not started")                                                          \
    /* a signal asked for a stop: between two orders, or a wait given up */                        \
    X(StoppedOnRequest, 8, "stopped on request")

enum class ExitStatus : int {
#define TAVREL_EXIT_STATUS_ENUMERATOR(name, number, words) name = number,
    TAVREL_EXIT_STATUSES(TAVREL_EXIT_STATUS_ENUMERATOR)
#undef TAVREL_EXIT_STATUS_ENUMERATOR
};

// One status and the words its line in the tables begins with.
struct ExitStatusLine {
    ExitStatus status;
    const char* words;
};

inline constexpr ExitStatusLine kExitStatuses[] = {
#define TAVREL_EXIT_STATUS_LINE(name, number, words) {ExitStatus::name, words},
    TAVREL_EXIT_STATUSES(TAVREL_EXIT_STATUS_LINE)
#undef TAVREL_EXIT_STATUS_LINE
};

} // namespace tavrel
