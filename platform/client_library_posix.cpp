// The client library that the program is linked with (MariaDB Connector/C):
// its own functions and layouts.
#include "platform/client_library.h"

#include <poll.h>

namespace tavrel {

namespace {

ClientLibrary linkedLibrary() {
    ClientLibrary library{};
#define TAVREL_CLIENT_FUNCTION(name, need) library.name = &::name;
#include "platform/client_library_functions.inc"
#undef TAVREL_CLIENT_FUNCTION
    library.characterSet = "utf8mb4";
    library.bindsAsMySql50 = false;
    library.insistsOnTls = true;
    return library;
}

} // namespace

const ClientLibrary& clientLibrary() {
    static const ClientLibrary linked = linkedLibrary();
    return linked;
}

my_bool bindStatementParameters(MYSQL_STMT* stmt, std::vector<MYSQL_BIND>& binds) {
    return ::mysql_stmt_bind_param(stmt, binds.data());
}

namespace {

// One poll of the session's socket; a signal that interrupts it (a stop
// request) ends it early, which the caller's next slice makes up for.
short pollSocket(MYSQL* mysql, short events, std::chrono::milliseconds wait) {
    pollfd socket{};
    socket.fd = static_cast<int>(::mysql_get_socket(mysql));
    if (socket.fd < 0) {
        return POLLERR;
    }
    socket.events = events;
    if (::poll(&socket, 1, static_cast<int>(wait.count())) <= 0) {
        return 0;
    }
    return socket.revents;
}

} // namespace

bool sessionHasInput(MYSQL* mysql, std::chrono::milliseconds wait) {
    // No socket to watch, or a failed one: the caller asks the library.
    return pollSocket(mysql, POLLIN, wait) != 0;
}

int waitForClientSocket(MYSQL* mysql, int waitingFor, std::chrono::milliseconds wait) {
    const short events = static_cast<short>((waitingFor & MYSQL_WAIT_READ ? POLLIN : 0) |
                                            (waitingFor & MYSQL_WAIT_WRITE ? POLLOUT : 0) |
                                            (waitingFor & MYSQL_WAIT_EXCEPT ? POLLPRI : 0));
    const short happened = pollSocket(mysql, events, wait);
    if ((happened & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
        return waitingFor & (MYSQL_WAIT_READ | MYSQL_WAIT_WRITE | MYSQL_WAIT_EXCEPT);
    }
    return (happened & POLLIN ? MYSQL_WAIT_READ : 0) | (happened & POLLOUT ? MYSQL_WAIT_WRITE : 0) |
           (happened & POLLPRI ? MYSQL_WAIT_EXCEPT : 0);
}

} // namespace tavrel
