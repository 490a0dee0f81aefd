// The client library that the program is linked with (MariaDB Connector/C):
// its own functions and layouts.
#include "platform/client_library.h"

#include <poll.h>

namespace tavrel {

const ClientLibrary& clientLibrary() {
    static const ClientLibrary linked{
        &::mysql_init,
        &::mysql_options,
        &::mysql_real_connect,
        &::mysql_autocommit,
        &::mysql_close,
        &::mysql_errno,
        &::mysql_error,
        &::mysql_thread_id,
        &::mysql_ping,
        &::mysql_real_query,
        &::mysql_store_result,
        &::mysql_field_count,
        &::mysql_affected_rows,
        &::mysql_free_result,
        &::mysql_num_fields,
        &::mysql_num_rows,
        &::mysql_fetch_field_direct,
        &::mysql_fetch_row,
        &::mysql_fetch_lengths,
        &::mysql_data_seek,
        &::mysql_stmt_init,
        &::mysql_stmt_prepare,
        &::mysql_stmt_close,
        &::mysql_stmt_errno,
        &::mysql_stmt_error,
        &::mysql_stmt_param_count,
        &::mysql_stmt_bind_param,
        &::mysql_stmt_execute,
        &::mysql_stmt_affected_rows,
        &::mysql_stmt_field_count,
        &::mysql_stmt_store_result,
        &::mysql_stmt_free_result,
        &::mysql_get_client_version,
        &::mysql_ssl_set,
        &::mysql_send_query,
        &::mysql_read_query_result,
        &::mysql_real_connect_start,
        &::mysql_real_connect_cont,
        &::mysql_get_socket,
        &::mysql_get_timeout_value_ms,
        &::mysql_thread_init,
        &::mysql_thread_end,
        "utf8mb4",
        false,
        true,
        "",
    };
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
