// The MySQL client library as the database layer calls it: one table of
// function pointers, filled from the library the program is linked with, or,
// on Windows, from the first of the client DLLs that loads. The functions are
// listed once, in client_library_functions.inc, with what the program does
// where a library lacks one; what differs between them (the
// layout of MYSQL_BIND, the newest character set) is answered here too.
// Only the database layer includes this header, since it brings <mysql.h>.
#pragma once

#include <mysql.h>

#include <chrono>
#include <string>
#include <vector>

namespace tavrel {

struct ClientLibrary {
    // One pointer for each function of client_library_functions.inc, by
    // its own name and type.
#define TAVREL_CLIENT_FUNCTION(name, need) decltype(&::name) name;
#include "platform/client_library_functions.inc"
#undef TAVREL_CLIENT_FUNCTION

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

// Whether the library can connect without blocking (the four calls of the
// non-blocking connect in client_library_functions.inc).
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
