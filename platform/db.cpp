#include "platform/db.h"

#include "platform/client_library.h"
#include "platform/client_waits.h"
#include "platform/exception.h"
#include "platform/named_parameters.h"
#include "platform/text.h"
#include "platform/translation.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <strings.h>

namespace tavrel {

// Every call of the client library goes through its table.
static const ClientLibrary& client() {
    return clientLibrary();
}

// ------------------------------------------------------------------ handles

void CloseConnection::operator()(MYSQL* mysql) const noexcept {
    client().mysql_close(mysql);
}

void FreeResult::operator()(MYSQL_RES* result) const noexcept {
    client().mysql_free_result(result);
}

namespace {

struct CloseStatement {
    // A statement that the server could not be told to close goes with its
    // session; there is nobody to tell of it here.
    void operator()(MYSQL_STMT* stmt) const noexcept { (void)client().mysql_stmt_close(stmt); }
};

// Every failure of the client library or the server leaves as a DatabaseError
// with the library's code and message, taken before the handle is released.
[[noreturn]] void raise(MYSQL* mysql) {
    throw DatabaseError(client().mysql_errno(mysql), client().mysql_error(mysql));
}

[[noreturn]] void raise(MYSQL_STMT* stmt) {
    throw DatabaseError(client().mysql_stmt_errno(stmt), client().mysql_stmt_error(stmt));
}

// The client library's code and words for a session whose reply did not
// come within the read timeout (CR_SERVER_LOST), where the layer watched the
// wait itself.
constexpr unsigned int kServerLost = 2013;
constexpr const char* kServerLostMessage = "Lost connection to server during query";

// The coroutine stack of a non-blocking connect: the login, TLS handshake and
// plugin loading run on it (the library's default of 60 KB is tight for them).
constexpr std::size_t kConnectStack = 512 * 1024;

// After KILL QUERY the server answers the statement at once; a path that
// carries nothing longer than this is left to the session's close.
constexpr std::chrono::seconds kCancelledReplyWait{5};

// The library's calls return 0 on success.
template <typename Handle> void check(int status, Handle* handle) {
    if (status != 0) {
        raise(handle);
    }
}

// An option the library does not take leaves no error on the handle; the
// option's name says what failed.
void setOption(MYSQL* mysql, mysql_option option, const void* value, const char* name) {
    if (client().mysql_options(mysql, option, value) != 0) {
        throw Exception(withValues(
            inUserLanguage("Database", "The database client library refused the option %1"),
            {name}));
    }
}

} // namespace

// ---------------------------------------------------------------- connection

class Connection::PreparedStatement {
public:
    PreparedStatement(MYSQL* mysql, std::string text)
        : text_(std::move(text)), stmt_(client().mysql_stmt_init(mysql)) {
        if (stmt_ == nullptr) {
            raise(mysql);
        }
        check(client().mysql_stmt_prepare(stmt_.get(), text_.data(), text_.size()), stmt_.get());
    }

    const std::string& text() const { return text_; }
    MYSQL_STMT* get() const { return stmt_.get(); }
    // The bound values of the next execution; kept so that each row does not
    // allocate them anew.
    std::vector<MYSQL_BIND>& binds() { return binds_; }

private:
    std::string text_;
    std::unique_ptr<MYSQL_STMT, CloseStatement> stmt_;
    std::vector<MYSQL_BIND> binds_;
};

namespace {

// TLS that the option files ask for is TLS or nothing. Connector/C refuses a
// server that offers no TLS, before it sends anything, only while its
// certificate check is on, so the check is turned on and the files' authority
// named; the library then reads the files again, and a line that would turn
// its check off stops the run here. MySQL's libraries up to 5.5 log in over
// a plain session whatever they are told: with them the run does not connect.
void insistOnTls(MYSQL* mysql, const TlsDemand& demand) {
    if (!client().insistsOnTls || client().mysql_ssl_set == nullptr) {
        const std::string& library = client().fileName;
        throw Exception(withValues(
            inUserLanguage("Database", "TLS is asked for by %1, but the client library%2 cannot "
                                       "insist on TLS before it sends the login; the run does "
                                       "not connect (libmariadb.dll can)"),
            {demand.askedBy, library.empty() ? "" : " " + library}));
    }
    if (!demand.undoneBy.empty()) {
        throw Exception(demand.undoneBy);
    }
    client().mysql_ssl_set(mysql, nullptr, nullptr, demand.ca.empty() ? nullptr : demand.ca.c_str(),
                           demand.caPath.empty() ? nullptr : demand.caPath.c_str(), nullptr);
    const my_bool verify = 1;
    setOption(mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify, "MYSQL_OPT_SSL_VERIFY_SERVER_CERT");
}

// Over TCP the session is encrypted whenever the server offers TLS, and stays
// plain with a server that offers none, as the MySQL and MariaDB clients do
// by default: the company's data and the password exchange are then hidden
// from anyone who only listens on the network. Unless the option files ask
// for TLS (above), the server's certificate is not verified, so this does not
// stop a man in the middle who answers in the server's place. "localhost" is
// reached through the server's Unix socket, which never leaves the machine.
// mysql_ssl_set without files asks for TLS; a client library without it
// (or one that asks for a file before it uses TLS) connects as it can.
void requestTls(MYSQL* mysql, const std::string& host, const TlsDemand& demand) {
    if (host == "localhost") {
        return;
    }
    if (demand.asked()) {
        insistOnTls(mysql, demand);
        return;
    }
    if (client().mysql_ssl_set == nullptr) {
        return;
    }
    const my_bool verify = 0;
    client().mysql_ssl_set(mysql, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Not verifying is these libraries' default: one from before the option
    // (MySQL 5.0.23) refuses it and leaves the session as it asks.
    (void)client().mysql_options(mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
}

} // namespace

Connection::Connection() = default;

Connection::~Connection() {
    disconnect();
}

void Connection::setPort(int port) {
    if (port < 0 || port > 65535) {
        throw Exception(formatMessage("'%s' is not a valid port", std::to_string(port)));
    }
    port_ = port;
}

void Connection::copySettings(const Connection& other) {
    host_ = other.host_;
    database_ = other.database_;
    port_ = other.port_;
    user_ = other.user_;
    password_ = other.password_;
    connectTimeout_ = other.connectTimeout_;
    readTimeout_ = other.readTimeout_;
    writeTimeout_ = other.writeTimeout_;
    optionGroup_ = other.optionGroup_;
    stopAsked_ = other.stopAsked_;
    tlsDemand_ = other.tlsDemand_;
}

void Connection::connect() {
    disconnect();
    if (stopAsked()) {
        throw StopRequested(); // nothing sent
    }
    // With a stop check the connection is made without blocking where the
    // library allows, otherwise on a thread of its own, so that a server that
    // does not answer can be left.
    const bool stoppable = static_cast<bool>(stopAsked_);
    std::unique_ptr<MYSQL, CloseConnection> mysql(client().mysql_init(nullptr));
    if (mysql == nullptr) {
        throw Exception(
            inUserLanguage("Database", "Out of memory while connecting to the database"));
    }
    setOption(mysql.get(), MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout_,
              "MYSQL_OPT_CONNECT_TIMEOUT");
    if (readTimeout_ != 0) {
        setOption(mysql.get(), MYSQL_OPT_READ_TIMEOUT, &readTimeout_, "MYSQL_OPT_READ_TIMEOUT");
    }
    if (writeTimeout_ != 0) {
        setOption(mysql.get(), MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout_, "MYSQL_OPT_WRITE_TIMEOUT");
    }
    setOption(mysql.get(), MYSQL_SET_CHARSET_NAME, client().characterSet, "MYSQL_SET_CHARSET_NAME");
    requestTls(mysql.get(), host_, tlsDemand_);
    // The option files are read inside mysql_real_connect, after the options
    // above: what an administrator put there (the TLS checks, the socket)
    // wins over these defaults, and the arguments below win over the files.
    // An empty password leaves the files' one, as an empty host or user does.
    if (!optionGroup_.empty()) {
        setOption(mysql.get(), MYSQL_READ_DEFAULT_GROUP, optionGroup_.c_str(),
                  "MYSQL_READ_DEFAULT_GROUP");
    }
    // A socket named to this process in MYSQL_UNIX_PORT wins over the files'
    // one (Debian's name the system server's socket), as it did before the
    // files were read.
    const char* socket = host_ == "localhost" ? std::getenv("MYSQL_UNIX_PORT") : nullptr;
    if (socket != nullptr && *socket == '\0') {
        socket = nullptr;
    }
    const char* password = password_.empty() ? nullptr : password_.c_str();
    MYSQL* connected = nullptr;
    // A library that refuses the non-blocking option (out of memory for its
    // stack, say) connects as one without the non-blocking connect.
    if (stoppable && connectsWithoutBlocking(client()) &&
        client().mysql_options(mysql.get(), MYSQL_OPT_NONBLOCK, &kConnectStack) == 0) {
        bool stopped = false;
        connected = connectUnlessStopped(mysql.get(), host_.c_str(), user_.c_str(), password,
                                         database_.c_str(), static_cast<unsigned int>(port_),
                                         socket, stopAsked_, stopped);
        if (stopped) {
            throw StopRequested(); // the handle, and any session, closed with it
        }
    } else if (stoppable) {
        bool stopped = false;
        connected = connectOnAThreadUnlessStopped(
            mysql, host_.c_str(), user_.c_str(), password, database_.c_str(),
            static_cast<unsigned int>(port_), socket, stopAsked_, stopped);
        if (stopped) {
            throw StopRequested(); // the connect left to end by itself on its thread
        }
    } else {
        connected = client().mysql_real_connect(mysql.get(), host_.c_str(), user_.c_str(), password,
                                                database_.c_str(), static_cast<unsigned int>(port_),
                                                socket, 0);
    }
    if (connected == nullptr) {
        raise(mysql.get());
    }
    check(client().mysql_autocommit(mysql.get(), 1), mysql.get());
    handle_ = std::move(mysql);
}

void Connection::disconnect() {
    if (handle_ == nullptr) {
        return;
    }
    prepared_.clear(); // statements belong to the session being closed
    handle_.reset();
}

unsigned long Connection::threadId() const {
    return client().mysql_thread_id(handle());
}

bool clientLibraryServesThreads() {
    try {
        const ClientLibrary& library = clientLibrary();
        return library.mysql_thread_safe != nullptr && library.mysql_thread_safe() != 0;
    } catch (const Exception&) {
        return false; // no library loads: nothing to serve
    }
}

ClientLibraryThread::ClientLibraryThread() {
    const ClientLibrary& library = clientLibrary();
    if (library.mysql_thread_init != nullptr) {
        library.mysql_thread_init();
    }
}

ClientLibraryThread::~ClientLibraryThread() {
    const ClientLibrary& library = clientLibrary();
    if (library.mysql_thread_end != nullptr) {
        library.mysql_thread_end();
    }
}

bool Connection::endedByServer() const {
    // An idle session gets nothing from its server but the end of the stream,
    // the notice that precedes it, or a TLS record of the session itself
    // (a session ticket); so only when something arrived does a ping ask.
    if (!sessionHasInput(handle())) {
        return false;
    }
    return client().mysql_ping(handle_.get()) != 0;
}

void Connection::giveUpStatement(EndStatementText endStatement) {
    // The server's wait is ended from a second session, the standard way
    // (KILL QUERY ends the statement, not the session); without it, the
    // server would wait to the statement's own end for a session that is gone.
    std::string leftBehind;
    try {
        Connection canceller;
        canceller.copySettings(*this);
        canceller.stopAsked_ = nullptr; // asked already: this must run
        canceller.connect();
        Query kill(canceller);
        kill.setSql(endStatement(threadId()));
        kill.execSql();
    } catch (const Exception& failure) {
        leftBehind = withValues(
            inUserLanguage(
                "Database",
                "the server's wait could not be ended (%1) and ends by itself at its bound"),
            {failure.message()});
    }
    // The answer of the ended statement (an error, or its own result where it
    // ended first) is read, so that nothing of it is left on the server.
    MYSQL* mysql = handle_.get();
    if (leftBehind.empty() && sessionHasInput(mysql, kCancelledReplyWait) &&
        client().mysql_read_query_result(mysql) == 0) {
        const std::unique_ptr<MYSQL_RES, FreeResult> ignored(client().mysql_store_result(mysql));
    }
    // Whatever the statement took on the server (a lock won just before the
    // end) goes with the session.
    disconnect();
    throw StopRequested(leftBehind);
}

MYSQL* Connection::handle() const {
    if (handle_ == nullptr) {
        throw Exception(inUserLanguage("Database", "Not connected to the database"));
    }
    return handle_.get();
}

Connection::PreparedStatement& Connection::prepared(const std::string& text) {
    for (const auto& statement : prepared_) {
        if (statement->text() == text) {
            return *statement;
        }
    }
    prepared_.push_back(std::make_unique<PreparedStatement>(handle(), text));
    return *prepared_.back();
}

// --------------------------------------------------------------------- field

std::string Field::asString() const {
    return std::string(view());
}

namespace {

// A whole number as the server writes one.
constexpr WholeNumberRules kServerWholeNumber{.signs = WholeNumberRules::Signs::MinusOnly};

} // namespace

int Field::asInteger() const {
    if (isNull()) {
        return 0;
    }
    const std::string_view text = view();
    const auto outOfRange = [&] {
        return Exception(withValues(
            inUserLanguage("Database", "Value %1 of field '%2' is out of range for a whole number"),
            {text, name_}));
    };
    const WholeNumberReading whole = readWholeNumber(text, kServerWholeNumber);
    if (whole.kind == WholeNumberReading::Kind::Number) {
        return static_cast<int>(whole.value);
    }
    if (whole.kind == WholeNumberReading::Kind::OutsideRange) {
        throw outOfRange();
    }
    // A decimal or floating column read as a whole number drops its fraction.
    const double truncated = std::trunc(asFloat());
    if (!(truncated >= std::numeric_limits<int>::min() &&
          truncated <= std::numeric_limits<int>::max())) {
        throw outOfRange();
    }
    return static_cast<int>(truncated);
}

double Field::asFloat() const {
    if (isNull()) {
        return 0.0;
    }
    const std::string_view text = view();
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        throw Exception("Value '" + std::string(text) + "' of field '" + std::string(name_) +
                        "' is not a number");
    }
    return value;
}

DateTime Field::asDateTime() const {
    const std::string_view text = view();
    int parts[7] = {0, 0, 0, 0, 0, 0, 0};
    std::size_t i = 0;
    int part = 0;
    int fractionDigits = 0;
    for (; i < text.size() && part < 7; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (part == 6) {
                if (fractionDigits < 6) {
                    parts[6] = parts[6] * 10 + (c - '0');
                    ++fractionDigits;
                }
            } else if (parts[part] < 100000) {
                parts[part] = parts[part] * 10 + (c - '0');
            }
        } else {
            ++part;
        }
    }
    for (; fractionDigits > 0 && fractionDigits < 6; ++fractionDigits) {
        parts[6] *= 10;
    }
    const auto date = encodeDate(parts[0], parts[1], parts[2]);
    if (!date) {
        return 0.0;
    }
    return withTimeOfDay(*date, parts[3], parts[4], parts[5], parts[6]);
}

// --------------------------------------------------------------------- query

struct Query::Param {
    enum class Kind { Null, Integer, Float, Date, Text };
    std::string name;
    Kind kind = Kind::Null;
    int integer = 0;
    double real = 0.0;
    MYSQL_TIME date{};
    std::string text;
    unsigned long textLength = 0;
};

Query::Query(Connection& connection) : connection_(connection) {}

Query::~Query() {
    close();
}

void Query::setSql(std::string text) {
    close();
    // The same text again (the commission insert, once per row) keeps its
    // parsed parameters; only their values start afresh, as NULL.
    if (text == sql_) {
        for (const auto& p : params_) {
            p->kind = Param::Kind::Null;
        }
        return;
    }
    sql_ = std::move(text);
    params_.clear();
    NamedParameters parsed = parseNamedParameters(sql_);
    for (std::string& name : parsed.names) {
        params_.push_back(std::make_unique<Param>());
        params_.back()->name = std::move(name);
    }
    paramOrder_ = std::move(parsed.order);
    preparedText_ = std::move(parsed.text);
}

void Query::open() {
    close();
    if (!params_.empty()) {
        throw Exception("A statement with parameters cannot be opened for rows");
    }
    MYSQL* mysql = connection_.handle();
    check(client().mysql_real_query(mysql, sql_.data(), sql_.size()), mysql);
    storeResult();
}

void Query::openUnlessStopped(EndStatementText endStatement) {
    const ClientLibrary& library = client();
    if (!connection_.stopAsked_ || !sendsApartFromTheReply(library)) {
        open();
        return;
    }
    close();
    if (!params_.empty()) {
        throw Exception("A statement with parameters cannot be opened for rows");
    }
    MYSQL* mysql = connection_.handle();
    if (connection_.stopAsked()) {
        throw StopRequested(); // nothing sent
    }
    const auto sentAt = std::chrono::steady_clock::now();
    check(library.mysql_send_query(mysql, sql_.data(), static_cast<unsigned long>(sql_.size())),
          mysql);
    switch (awaitReply(mysql, connection_.stopAsked_, sentAt,
                       std::chrono::seconds(connection_.readTimeout_))) {
    case ReplyWait::Arrived:
        break;
    case ReplyWait::StopAsked:
        connection_.giveUpStatement(endStatement);
    case ReplyWait::BoundPassed:
        // As the library does past its read timeout: the session is dropped.
        connection_.disconnect();
        throw DatabaseError(kServerLost, kServerLostMessage);
    }
    check(library.mysql_read_query_result(mysql), mysql);
    storeResult();
}

void Query::storeResult() {
    MYSQL* mysql = connection_.handle();
    result_.reset(client().mysql_store_result(mysql));
    if (result_ == nullptr) {
        if (client().mysql_field_count(mysql) != 0) {
            raise(mysql);
        }
        throw Exception("The statement returned no rows to open: " + sql_);
    }
    const unsigned int count = client().mysql_num_fields(result_.get());
    columnNames_.reserve(count);
    // One field at a time: MYSQL_FIELD's size differs between client
    // libraries, its leading name does not.
    for (unsigned int k = 0; k < count; ++k) {
        const MYSQL_FIELD* field = client().mysql_fetch_field_direct(result_.get(), k);
        if (field == nullptr || field->name == nullptr) {
            throw Exception(inUserLanguage(
                "Database", "The database client library lost the columns of a result"));
        }
        columnNames_.emplace_back(field->name);
    }
    fetchCurrent();
}

void Query::close() {
    result_.reset();
    columnNames_.clear();
    row_ = nullptr;
    lengths_ = nullptr;
}

bool Query::isEmpty() const {
    return result_ == nullptr || client().mysql_num_rows(result_.get()) == 0;
}

int Query::recordCount() const {
    return result_ == nullptr ? 0 : static_cast<int>(client().mysql_num_rows(result_.get()));
}

void Query::fetchCurrent() {
    // A buffered result has every row on the client: the end is its only
    // way to give no row.
    row_ = client().mysql_fetch_row(result_.get());
    lengths_ = row_ != nullptr ? client().mysql_fetch_lengths(result_.get()) : nullptr;
    if (row_ != nullptr && lengths_ == nullptr) {
        throw Exception(
            inUserLanguage("Database", "The database client library lost the lengths of a row"));
    }
}

void Query::first() {
    if (result_ == nullptr) {
        throw Exception("Cannot move in a closed query");
    }
    client().mysql_data_seek(result_.get(), 0);
    fetchCurrent();
}

void Query::next() {
    if (result_ == nullptr) {
        throw Exception("Cannot move in a closed query");
    }
    if (row_ != nullptr) {
        fetchCurrent();
    }
}

bool Query::eof() const {
    return row_ == nullptr;
}

Field Query::field(std::string_view name) const {
    for (std::size_t k = 0; k < columnNames_.size(); ++k) {
        const std::string_view column = columnNames_[k];
        if (column.size() == name.size() &&
            strncasecmp(column.data(), name.data(), name.size()) == 0) {
            if (row_ == nullptr) {
                return Field(column, nullptr, 0);
            }
            return Field(column, row_[k], lengths_[k]);
        }
    }
    throw Exception(formatMessage("Field '%s' not found", name));
}

Field Query::firstField() const {
    if (columnNames_.empty()) {
        throw Exception("The query has no columns");
    }
    return column(0);
}

std::size_t Query::columnCount() const {
    return columnNames_.size();
}

Field Query::column(std::size_t index) const {
    if (index >= columnNames_.size()) {
        throw Exception("The query has no column " + std::to_string(index + 1));
    }
    if (row_ == nullptr) {
        return Field(columnNames_[index], nullptr, 0);
    }
    return Field(columnNames_[index], row_[index], lengths_[index]);
}

Query::Param& Query::param(std::string_view name) {
    for (const auto& p : params_) {
        if (p->name.size() == name.size() &&
            strncasecmp(p->name.data(), name.data(), name.size()) == 0) {
            return *p;
        }
    }
    throw Exception(formatMessage("Parameter '%s' not found", name));
}

void Query::setParamInteger(std::string_view name, int value) {
    Param& p = param(name);
    p.kind = Param::Kind::Integer;
    p.integer = value;
}

void Query::setParamFloat(std::string_view name, double value) {
    Param& p = param(name);
    p.kind = Param::Kind::Float;
    p.real = value;
}

void Query::setParamDate(std::string_view name, DateTime value) {
    Param& p = param(name);
    const CivilDate day = decodeDate(value);
    p.kind = Param::Kind::Date;
    p.date = MYSQL_TIME{};
    p.date.year = static_cast<unsigned int>(std::max(day.year, 0));
    p.date.month = static_cast<unsigned int>(day.month);
    p.date.day = static_cast<unsigned int>(day.day);
    p.date.time_type = MYSQL_TIMESTAMP_DATE;
}

void Query::setParamText(std::string_view name, std::string value) {
    Param& p = param(name);
    p.kind = Param::Kind::Text;
    p.text = std::move(value);
}

long long Query::execSql() {
    close();
    MYSQL* mysql = connection_.handle();
    if (params_.empty()) {
        check(client().mysql_real_query(mysql, sql_.data(), sql_.size()), mysql);
        const auto changed = static_cast<long long>(client().mysql_affected_rows(mysql));
        const std::unique_ptr<MYSQL_RES, FreeResult> result(client().mysql_store_result(mysql));
        if (result == nullptr && client().mysql_field_count(mysql) != 0) {
            raise(mysql);
        }
        return changed;
    }

    Connection::PreparedStatement& statement = connection_.prepared(preparedText_);
    MYSQL_STMT* stmt = statement.get();
    std::vector<MYSQL_BIND>& binds = statement.binds();
    binds.assign(paramOrder_.size(), MYSQL_BIND{});
    for (std::size_t k = 0; k < paramOrder_.size(); ++k) {
        Param& p = *params_[paramOrder_[k]];
        MYSQL_BIND& bind = binds[k];
        switch (p.kind) {
        case Param::Kind::Null:
            bind.buffer_type = MYSQL_TYPE_NULL;
            break;
        case Param::Kind::Integer:
            bind.buffer_type = MYSQL_TYPE_LONG;
            bind.buffer = &p.integer;
            break;
        case Param::Kind::Float:
            bind.buffer_type = MYSQL_TYPE_DOUBLE;
            bind.buffer = &p.real;
            break;
        case Param::Kind::Date:
            bind.buffer_type = MYSQL_TYPE_DATE;
            bind.buffer = &p.date;
            break;
        case Param::Kind::Text:
            p.textLength = static_cast<unsigned long>(p.text.size());
            bind.buffer_type = MYSQL_TYPE_STRING;
            bind.buffer = p.text.data();
            bind.buffer_length = p.textLength;
            bind.length = &p.textLength;
            break;
        }
    }
    if (client().mysql_stmt_param_count(stmt) != binds.size()) {
        throw Exception("The statement's placeholders do not match its parameters: " + sql_);
    }
    check(bindStatementParameters(stmt, binds), stmt);
    check(client().mysql_stmt_execute(stmt), stmt);
    const auto changed = static_cast<long long>(client().mysql_stmt_affected_rows(stmt));
    if (client().mysql_stmt_field_count(stmt) != 0) {
        check(client().mysql_stmt_store_result(stmt), stmt);
        check(client().mysql_stmt_free_result(stmt), stmt);
    }
    return changed;
}

} // namespace tavrel
