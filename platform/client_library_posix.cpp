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
        &::mysql_stmt_field_count,
        &::mysql_stmt_store_result,
        &::mysql_stmt_free_result,
        &::mysql_get_client_version,
        &::mysql_ssl_set,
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

bool sessionHasInput(MYSQL* mysql) {
    pollfd socket{};
    socket.fd = static_cast<int>(::mysql_get_socket(mysql));
    if (socket.fd < 0) {
        return true; // no socket to watch: the caller asks
    }
    socket.events = POLLIN;
    return ::poll(&socket, 1, 0) > 0;
}

} // namespace tavrel
