// What the session the program runs in offers: whether a person can be shown
// a window, and where the lines of a run that nobody watches go. POSIX and
// Win32 twins.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tavrel {

// Whether there is a display to show the window on: on X11 or Wayland a
// display in the environment; on Windows a visible window station, which a
// task that runs "whether the user is logged on or not" does not have.
bool displayAvailable();
// The Qt platform for a run without a display: "offscreen", or "minimal" in
// the Windows build, whose static Qt has no offscreen platform (it needs
// FreeType).
const char* platformWithoutDisplay();

// Text in UTF-8 to standard output or error, at once, in one encoding
// whatever it is (help, usage, the run's lines): its UTF-8 bytes, or on a
// Windows console its characters (WriteConsoleW), which no console code page
// garbles.
void writeStandardOutput(std::string_view text);
void writeStandardError(std::string_view text);

// One line of a box that nobody can answer ("tavrel: ..."), to standard
// error; on Windows also to tavrel.log beside ERP.INI, since the Task
// Scheduler keeps no output of the programs it starts. tavrel.log is UTF-8
// and a new one starts with the byte order mark, so that every Notepad reads
// it as UTF-8.
void writeReportLine(const std::string& line);
// The summary line of such a run, to standard output (and that log).
void writeSummaryLine(const std::string& line);

// With the window: a log-off or shutdown that Windows announces to the
// program's windows is a stop asked for (platform/stop_request.h), and once
// Windows says the session ends, closeNow is called at once, since Windows
// may end the process as soon as its windows have answered. Nothing on POSIX,
// where the session's end comes as a signal. Call once the application
// exists; the watch lasts as long as the returned object.
[[nodiscard]] std::shared_ptr<void> watchForSessionEnd(std::function<void()> closeNow);

// A Windows program without a console of its own writes into the console of
// the command prompt that started it, if any; nothing on POSIX.
void useStartersConsole();

} // namespace tavrel
