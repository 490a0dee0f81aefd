// A stop asked of the program from outside: on POSIX systems SIGTERM (a
// service manager's stop), SIGINT (Ctrl+C) and SIGHUP (the terminal closed).
// The first one is only noted, so that the run can end between two orders as
// any stopped run ends; a second one ends the process at once, the way the
// signal would have without this hook.
//
// stop_request_posix.cpp holds the signal handlers; its Windows twin notes
// the console's control events (Ctrl+C, Ctrl+Break, the console closed, log
// off, shutdown) through SetConsoleCtrlHandler. For the last three Windows
// ends the process as soon as the handler returns, so there the handler
// holds the process until the program has ended the run and returned (or
// Windows' time for the handler is up).
#pragma once

namespace tavrel {

// Installs the hooks; call once, early, before the run starts.
void watchForStopRequests();

// Whether a stop was asked for since the hooks were installed. Cheap enough
// to be asked between any two orders.
bool stopRequested();

// What asked for the stop, as a person would name it ("SIGTERM"); empty
// while none was asked for.
const char* stopRequestName();

#ifdef _WIN32
// A log-off or shutdown that Windows tells a windowed program through its
// windows (WM_QUERYENDSESSION) rather than through the console's handler,
// which it gives only to programs without user32.dll: noted as the console's
// log-off or shutdown event would be.
void noteSessionEnd(bool shutdown);
#endif

} // namespace tavrel
