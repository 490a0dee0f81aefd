// The console's control events as Windows delivers them to the program: a
// thread started at the system's dispatcher (kernel32's CtrlRoutine), which
// calls the handlers. Ctrl+Break is noted and its handler returns, the run to
// end between two orders; a closed console is held, since Windows ends the
// process as soon as its handler returns. (One process: after the first
// request, a second Ctrl+C or Ctrl+Break ends it; the program's tests under
// Wine show that and each event's whole run.)
#include "platform/stop_request.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace tavrel {
namespace {

HANDLE deliver(DWORD event) {
    // Through void*: a FARPROC is no thread routine's type.
    const auto dispatcher = reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "CtrlRoutine")));
    if (dispatcher == nullptr) {
        return nullptr;
    }
    return ::CreateThread(nullptr, 0, dispatcher,
                          reinterpret_cast<void*>(static_cast<DWORD_PTR>(event)), 0, nullptr);
}

TEST(ConsoleEvents, CtrlBreakIsNotedAndAClosedConsoleHoldsTheProcess) {
    watchForStopRequests();
    EXPECT_FALSE(stopRequested());
    EXPECT_STREQ(stopRequestName(), "");

    const HANDLE ctrlBreak = deliver(CTRL_BREAK_EVENT);
    ASSERT_NE(ctrlBreak, nullptr);
    ASSERT_EQ(::WaitForSingleObject(ctrlBreak, INFINITE), WAIT_OBJECT_0);
    DWORD handled = 0;
    ::GetExitCodeThread(ctrlBreak, &handled);
    EXPECT_NE(handled, 0u); // a handler took it: the process goes on
    EXPECT_TRUE(stopRequested());
    EXPECT_STREQ(stopRequestName(), "Ctrl+Break");

    // Held for as long as the process lives; here for the two seconds looked at.
    const HANDLE closed = deliver(CTRL_CLOSE_EVENT);
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(::WaitForSingleObject(closed, 2000), WAIT_TIMEOUT);
    EXPECT_STREQ(stopRequestName(), "Ctrl+Break"); // the first request names the stop
}

} // namespace
} // namespace tavrel
