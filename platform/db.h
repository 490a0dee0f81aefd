// The database connection and the query objects over MariaDB Connector/C.
//
// A Query holds one SQL text. Statements that return rows are opened with their
// whole result buffered on the client, so several queries stay open on the one
// connection at once. Named parameters (":name") are sent as bound values of a
// server-side prepared statement, prepared once per connection and text.
#pragma once

#include "platform/client_tls_options.h"
#include "platform/datetime.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct st_mysql;
struct st_mysql_res;

namespace tavrel {

// What releases each client-library handle; defined beside the library's calls.
struct CloseConnection {
    void operator()(st_mysql* mysql) const noexcept;
};
struct FreeResult {
    void operator()(st_mysql_res* result) const noexcept;
};

// The text of a statement that ends the statement another session of the
// same user is running ("kill query 42").
using EndStatementText = std::string (*)(unsigned long sessionId);

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setHostName(std::string host) { host_ = std::move(host); }
    void setDatabase(std::string database) { database_ = std::move(database); }
    void setPort(int port); // fails outside 0..65535; 0 means the client's default
    void setUser(std::string user) { user_ = std::move(user); }
    void setPassword(std::string password) { password_ = std::move(password); }
    // The bounds on each wait for a reply of the server and on each send to
    // it, in seconds; past one the library drops the session and the
    // statement fails. 0 leaves the library's own (no bound).
    void setReadTimeout(unsigned int seconds) { readTimeout_ = seconds; }
    void setWriteTimeout(unsigned int seconds) { writeTimeout_ = seconds; }
    // The group of the client library's option files that the library reads
    // at connect time, after [client]; the settings above win where both
    // speak. Empty: no option file is read.
    void setOptionGroup(std::string group) { optionGroup_ = std::move(group); }
    // What the option files ask of TLS. Asked for, a session over TCP is TLS
    // with the server's certificate checked, or none: connecting fails before
    // the login is sent where the server offers no TLS, or where the client
    // library cannot insist on it.
    void setTlsDemand(TlsDemand demand) { tlsDemand_ = std::move(demand); }

    const std::string& hostName() const { return host_; }
    const std::string& database() const { return database_; }
    int port() const { return port_; }
    const std::string& user() const { return user_; }
    unsigned int connectTimeout() const { return connectTimeout_; }
    unsigned int readTimeout() const { return readTimeout_; }
    const TlsDemand& tlsDemand() const { return tlsDemand_; }

    // Asked every 200 ms at most while a wait that may be given up goes on
    // (the connection being made, a statement opened with
    // Query::openUnlessStopped): whether someone asked the program to stop.
    // When it answers yes the wait is given up, the session closed and
    // StopRequested raised. Empty (the default): every wait runs to its end.
    // Only where the client library has a non-blocking connect is the
    // connection given up; elsewhere it is made as without the check.
    void setStopCheck(std::function<bool()> stopAsked) { stopAsked_ = std::move(stopAsked); }

    // Takes every connection setting of another connection (its password,
    // options and stop check included), for a second session to the same
    // database.
    void copySettings(const Connection& other);

    // Connects with auto-commit on and the utf8mb4 character set; fails with
    // the client library's message, or with StopRequested (see setStopCheck).
    void connect();
    // Does nothing when not connected.
    void disconnect();
    bool connected() const { return handle_ != nullptr; }

    // The server's id of this session (CONNECTION_ID()).
    unsigned long threadId() const;

    // Whether the server has ended this idle session (closed its end, or sent
    // the notice of its end): a round trip only when the server sent
    // something. Only meaningful while no statement's answer is awaited.
    bool endedByServer() const;

private:
    friend class Query;
    class PreparedStatement;

    st_mysql* handle() const; // fails when not connected
    PreparedStatement& prepared(const std::string& text);
    bool stopAsked() const { return stopAsked_ && stopAsked_(); }
    // Ends the statement whose reply this session awaits, reads what the
    // server answers, closes the session and raises StopRequested.
    [[noreturn]] void giveUpStatement(EndStatementText endStatement);

    std::string host_;
    std::string database_;
    int port_ = 0;
    std::string user_;
    std::string password_; // never part of a message
    unsigned int connectTimeout_ = 10;
    unsigned int readTimeout_ = 0;
    unsigned int writeTimeout_ = 0;
    std::string optionGroup_;
    std::function<bool()> stopAsked_;
    TlsDemand tlsDemand_;

    std::unique_ptr<st_mysql, CloseConnection> handle_;
    std::vector<std::unique_ptr<PreparedStatement>> prepared_;
};

// Whether the client library can serve several threads at once, each with
// sessions of its own (mysql_thread_safe); no where it cannot tell.
bool clientLibraryServesThreads();

// For the life of a thread of the program's own that opens sessions: the
// library's per-thread state set up and released, where the library has the
// calls for it. Make one at the top of the thread's function.
class ClientLibraryThread {
public:
    ClientLibraryThread();
    ~ClientLibraryThread();
    ClientLibraryThread(const ClientLibraryThread&) = delete;
    ClientLibraryThread& operator=(const ClientLibraryThread&) = delete;
};

// One column of the current row, read with the NULL rules of the query
// object: NULL (and every column while there is no current row) reads as "",
// 0, 0.0 and date-time 0. Any other value that is no number fails to read as
// one, with "Value '%s' of field '%s' is not a number".
class Field {
public:
    Field(std::string_view name, const char* data, std::size_t length)
        : name_(name), data_(data), length_(length) {}

    bool isNull() const { return data_ == nullptr; }
    std::string asString() const;
    std::string_view view() const { return data_ ? std::string_view(data_, length_) : ""; }
    // A decimal or floating value drops its fraction. Fails when the value
    // lies outside the signed 32-bit range ("Value %s of field '%s' is out of
    // range for a whole number") and when it is no number.
    int asInteger() const;
    // Fails when the value is no finite number, as the server writes one.
    double asFloat() const;
    // 'yyyy-mm-dd' or 'yyyy-mm-dd hh:mm:ss[.ffffff]'; a zero or invalid date reads as 0.
    DateTime asDateTime() const;

private:
    std::string_view name_;
    const char* data_;
    std::size_t length_;
};

class Query {
public:
    explicit Query(Connection& connection);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Closes the query first, then takes the text and its parameters.
    void setSql(std::string text);
    const std::string& sql() const { return sql_; }

    // Runs a statement that returns rows and stands on its first row.
    void open();
    // The same for a statement whose reply may take long (a wait on the
    // server): the reply is awaited in slices between which the connection's
    // stop check is asked (Connection::setStopCheck). On a stop the server is
    // told to end the statement (KILL QUERY from a short second session with
    // the same settings, as the mysql client does on Ctrl+C), its answer is
    // read, the session closed and StopRequested raised. The reply's bound
    // (the read timeout) holds as for open(). Without a stop check, or with a
    // client library that cannot send a statement apart from its reply, it
    // is open(). endStatement gives the text that ends the statement of the
    // session with that id: the caller's, as every statement text is.
    void openUnlessStopped(EndStatementText endStatement);
    // Does nothing when already closed.
    void close();
    bool active() const { return result_ != nullptr; }

    bool isEmpty() const;
    int recordCount() const;
    void first();
    void next();
    bool eof() const;

    // A column of the current row by name, without regard to case; fails
    // with "Field '%s' not found".
    Field field(std::string_view name) const;
    // The first column of the current row.
    Field firstField() const;
    // The columns by position, from 0.
    std::size_t columnCount() const;
    Field column(std::size_t index) const;

    // Named parameters; the value is bound, never written into the text.
    void setParamInteger(std::string_view name, int value);
    void setParamFloat(std::string_view name, double value);
    void setParamDate(std::string_view name, DateTime value); // the date part only
    void setParamText(std::string_view name, std::string value);

    // Runs a statement that returns no rows; returns the rows it changed
    // (deleted, inserted, updated) as the server counts them.
    long long execSql();

private:
    struct Param;
    Param& param(std::string_view name);
    // After the reply of an open: the buffered rows and their columns.
    void storeResult();
    void fetchCurrent();

    Connection& connection_;
    std::string sql_;
    std::string preparedText_; // sql_ with every parameter replaced by "?"
    std::vector<std::unique_ptr<Param>> params_;
    std::vector<std::size_t> paramOrder_; // params_ index of each "?"

    std::unique_ptr<st_mysql_res, FreeResult> result_;
    std::vector<std::string_view> columnNames_;
    char** row_ = nullptr;
    unsigned long* lengths_ = nullptr;
};

} // namespace tavrel
