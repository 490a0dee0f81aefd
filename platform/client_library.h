// The MySQL client library as the database layer calls it: one table of
// function pointers, filled from the library the program is linked with, or,
// on Windows, from the first of the client DLLs that loads. The table holds
// only functions that MySQL's libmysql 5.0 to 5.5 and MariaDB Connector/C all
// export, with the signatures they share, and a few that only some of them
// have, null where the library lacks them; what differs between them (the
// layout of MYSQL_BIND, the newest character set) is answered here too.
// Only the database layer includes this header, since it brings <mysql.h>.
#pragma once

#include <mysql.h>

#include <chrono>
#include <string>
#include <vector>

namespace tavrel {

struct ClientLibrary {
    decltype(&::mysql_init) mysql_init;
    decltype(&::mysql_options) mysql_options;
    decltype(&::mysql_real_connect) mysql_real_connect;
    decltype(&::mysql_autocommit) mysql_autocommit;
    decltype(&::mysql_close) mysql_close;
    decltype(&::mysql_errno) mysql_errno;
    decltype(&::mysql_error) mysql_error;
    decltype(&::mysql_thread_id) mysql_thread_id;
    decltype(&::mysql_ping) mysql_ping;
    decltype(&::mysql_real_query) mysql_real_query;
    decltype(&::mysql_store_result) mysql_store_result;
    decltype(&::mysql_field_count) mysql_field_count;
    decltype(&::mysql_affected_rows) mysql_affected_rows;
    decltype(&::mysql_free_result) mysql_free_result;
    decltype(&::mysql_num_fields) mysql_num_fields;
    decltype(&::mysql_num_rows) mysql_num_rows;
    decltype(&::mysql_fetch_field_direct) mysql_fetch_field_direct;
    decltype(&::mysql_fetch_row) mysql_fetch_row;
    decltype(&::mysql_fetch_lengths) mysql_fetch_lengths;
    decltype(&::mysql_data_seek) mysql_data_seek;
    decltype(&::mysql_stmt_init) mysql_stmt_init;
    decltype(&::mysql_stmt_prepare) mysql_stmt_prepare;
    decltype(&::mysql_stmt_close) mysql_stmt_close;
    decltype(&::mysql_stmt_errno) mysql_stmt_errno;
    decltype(&::mysql_stmt_error) mysql_stmt_error;
    decltype(&::mysql_stmt_param_count) mysql_stmt_param_count;
    decltype(&::mysql_stmt_bind_param) mysql_stmt_bind_param;
    decltype(&::mysql_stmt_execute) mysql_stmt_execute;
    decltype(&::mysql_stmt_affected_rows) mysql_stmt_affected_rows;
    decltype(&::mysql_stmt_field_count) mysql_stmt_field_count;
    decltype(&::mysql_stmt_store_result) mysql_stmt_store_result;
    decltype(&::mysql_stmt_free_result) mysql_stmt_free_result;
    decltype(&::mysql_get_client_version) mysql_get_client_version;
    // Asks for TLS without naming any file; null where the library lacks it.
    decltype(&::mysql_ssl_set) mysql_ssl_set;
    // A statement sent apart from the wait for its reply, so that the wait
    // can be watched and given up; null where the library lacks them.
    decltype(&::mysql_send_query) mysql_send_query;
    decltype(&::mysql_read_query_result) mysql_read_query_result;
    // Connector/C's non-blocking connect (MYSQL_OPT_NONBLOCK), so that a
    // connection being made can be given up; null in MySQL's libraries.
    decltype(&::mysql_real_connect_start) mysql_real_connect_start;
    decltype(&::mysql_real_connect_cont) mysql_real_connect_cont;
    decltype(&::mysql_get_socket) mysql_get_socket;
    decltype(&::mysql_get_timeout_value_ms) mysql_get_timeout_value_ms;
    // A thread of the program's own that calls the library (the connection
    // made on a thread of its own, where it cannot be made without blocking)
    // announces itself and leaves; null where the library lacks them.
    decltype(&::mysql_thread_init) mysql_thread_init;
    decltype(&::mysql_thread_end) mysql_thread_end;

    // The character set of the session: utf8mb4, or utf8 for the libraries
    // from before MySQL 5.5.3, which do not know utf8mb4.
    const char* characterSet;
    // MySQL 5.0's MYSQL_BIND, laid out before 5.1 reordered it.
    bool bindsAsMySql50;
    // Whether the library refuses a server without TLS before it sends the
    // login once its certificate check is on: Connector/C does; MySQL's
    // libraries up to 5.5 go on in the clear.
    bool insistsOnTls;
    // The file the table was taken from ("libmariadb.dll"), for messages;
    // empty when the program is linked with the library.
    std::string fileName;
};

// The client library; on Windows the first time it is needed it is loaded
// (a failure to find one is raised then, and again at the next need).
const ClientLibrary& clientLibrary();

// mysql_stmt_bind_param with the binds in the layout of the loaded library.
my_bool bindStatementParameters(MYSQL_STMT* stmt, std::vector<MYSQL_BIND>& binds);

// Whether the library can connect without blocking (the four calls above).
inline bool connectsWithoutBlocking(const ClientLibrary& library) {
    return library.mysql_real_connect_start != nullptr &&
           library.mysql_real_connect_cont != nullptr && library.mysql_get_socket != nullptr &&
           library.mysql_get_timeout_value_ms != nullptr;
}

// Whether the library can send a statement apart from the wait for its reply.
inline bool sendsApartFromTheReply(const ClientLibrary& library) {
    return library.mysql_send_query != nullptr && library.mysql_read_query_result != nullptr;
}

// Whether the server has sent anything on the session's socket since the last
// answer was read (without reading it), waiting up to wait for it; true where
// the session has no socket to watch, so that the caller asks the server.
bool sessionHasInput(MYSQL* mysql, std::chrono::milliseconds wait = {});

// For a non-blocking call of the library that is suspended: waits up to wait
// for what it waits for on its socket (MYSQL_WAIT_READ, MYSQL_WAIT_WRITE,
// MYSQL_WAIT_EXCEPT in waitingFor) and returns what of it happened, 0 when
// nothing did. A failed socket counts as ready, so that the library finds
// the failure itself.
int waitForClientSocket(MYSQL* mysql, int waitingFor, std::chrono::milliseconds wait);

} // namespace tavrel
