// The POSIX twin of the stop-request hook, driven by the signals themselves
// in a child process: the first of SIGTERM, SIGINT and SIGHUP is noted under
// its name and the process goes on; a second ends it at once, killed by that
// signal as it would be without the hook.
#include "platform/stop_request.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include <sys/wait.h>
#include <unistd.h>

namespace tavrel {
namespace {

using testing::PrintTo;

struct SignalCase {
    const char* name;
    int first;
    int second;
    const char* asker; // the first one's name
};

class StopSignalTest : public ::testing::TestWithParam<SignalCase> {};

// What the child saw, as its exit status when it was not killed.
enum ChildFailure { kNotedTooEarly = 10, kNotNoted = 11, kWrongName = 12, kSecondLeftItAlive = 13 };

TEST_P(StopSignalTest, TheFirstIsNotedAndTheSecondEndsAtOnce) {
    const SignalCase& c = GetParam();
    // The child says on the pipe that it lived through the first signal.
    int noted[2];
    ASSERT_EQ(::pipe(noted), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(noted[0]);
        watchForStopRequests();
        if (stopRequested()) {
            ::_exit(kNotedTooEarly);
        }
        std::raise(c.first);
        if (!stopRequested()) {
            ::_exit(kNotNoted);
        }
        if (std::strcmp(stopRequestName(), c.asker) != 0) {
            ::_exit(kWrongName);
        }
        (void)!::write(noted[1], "n", 1);
        std::raise(c.second);
        ::_exit(kSecondLeftItAlive);
    }
    ::close(noted[1]);
    char said = 0;
    const ssize_t got = ::read(noted[0], &said, 1);
    ::close(noted[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(got, 1) << "the first signal ended the child";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), c.second);
}

INSTANTIATE_TEST_SUITE_P(Posix, StopSignalTest,
                         ::testing::Values(SignalCase{"sigterm", SIGTERM, SIGTERM, "SIGTERM"},
                                           SignalCase{"sigint", SIGINT, SIGINT, "SIGINT"},
                                           SignalCase{"sighup", SIGHUP, SIGHUP, "SIGHUP"},
                                           SignalCase{"sigterm_then_sigint", SIGTERM, SIGINT,
                                                      "SIGTERM"}),
                         testing::caseName);

} // namespace
} // namespace tavrel
