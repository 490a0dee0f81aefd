// The client library on Windows, loaded at run time. MySQL's libmysql 5.0 to
// 5.5 and MariaDB Connector/C share the functions of the table and the
// structures the database layer reads (MYSQL_FIELD's name, MYSQL_TIME, the
// start of MYSQL's NET), with one exception: MySQL 5.0's MYSQL_BIND, whose
// fields 5.1 reordered. mysql_get_client_version() tells them apart.

// WSAPoll's header before <mysql.h>, which brings <windows.h>.
#include <winsock2.h>

#include "platform/client_library_win32.h"

#include "platform/exception.h"
#include "platform/translation.h"
#include "platform/wide_text_win32.h"

#include <windows.h>

#include <cstddef>

namespace tavrel {
namespace {

// MYSQL_BIND of MySQL 5.0 (include/mysql.h of 5.0), for the 5.0 libraries.
struct MySql50Bind {
    unsigned long* length;
    my_bool* is_null;
    void* buffer;
    my_bool* error;
    enum enum_field_types buffer_type;
    unsigned long buffer_length;
    unsigned char* row_ptr;
    unsigned long offset;
    unsigned long length_value;
    unsigned int param_number;
    unsigned int pack_length;
    my_bool error_value;
    my_bool is_unsigned;
    my_bool long_data_used;
    my_bool is_null_value;
    void (*store_param_func)(void* net, MySql50Bind* param);
    void (*fetch_result)(MySql50Bind*, MYSQL_FIELD*, unsigned char** row);
    void (*skip_result)(MySql50Bind*, MYSQL_FIELD*, unsigned char** row);
};
// Both layouts as the 64-bit libraries were built (LLP64: long is 32 bits).
static_assert(sizeof(MySql50Bind) == 96 && offsetof(MySql50Bind, buffer_type) == 32);
static_assert(sizeof(MYSQL_BIND) == 104 && offsetof(MYSQL_BIND, buffer_type) == 84);
// MYSQL's first member is NET, which starts alike in all of them: the
// connection's socket follows five pointers.
static_assert(offsetof(MYSQL, net) == 0 && offsetof(NET, fd) == 40 && sizeof(my_socket) == 8);

enum class Version { TooOld, MySql50, BeforeUtf8mb4, Current };

// Connector/C reports its own version (3.x), the MySQL libraries theirs.
Version classify(unsigned long version) {
    if (version >= 30000 && version < 40000) {
        return Version::Current;
    }
    if (version < 50000) {
        return Version::TooOld;
    }
    if (version < 50100) {
        return Version::MySql50;
    }
    return version < 50503 ? Version::BeforeUtf8mb4 : Version::Current;
}

// What a library that lacks a function of client_library_functions.inc is.
enum class ClientFunctionNeed { Required, Optional, PosixOnly };

template <typename Function> bool take(HMODULE module, const char* name, Function& slot) {
    slot = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
    return slot != nullptr;
}

struct Attempt {
    std::unique_ptr<LoadedClientLibrary> library;
    std::string whyNot;
};

std::string windowsError(DWORD error) {
    switch (error) {
    case ERROR_MOD_NOT_FOUND:
        return inUserLanguage("ClientLibrary", "not found");
    case ERROR_BAD_EXE_FORMAT:
        return inUserLanguage("ClientLibrary", "not a 64-bit Windows library");
    default:
        return withValues(inUserLanguage("ClientLibrary", "Windows error %1"),
                          {std::to_string(error)});
    }
}

Attempt tryLibrary(const std::string& folder, const char* name) {
    const std::wstring file = toWide(folder.empty() ? name : folder + "\\" + name);
    // A damaged DLL must not bring up a system box that nobody may answer.
    DWORD previousMode = 0;
    ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
    HMODULE module = folder.empty()
                         ? ::LoadLibraryW(file.c_str())
                         : ::LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    const DWORD error = ::GetLastError();
    ::SetThreadErrorMode(previousMode, nullptr);
    if (module == nullptr) {
        return {nullptr, windowsError(error)};
    }

    ClientLibrary t{};
    const char* missing = nullptr;
    // The first required function the library lacks; what else it lacks is
    // left null. The non-blocking connect is not taken (see the list).
    const auto load = [&](const char* function, auto& slot, ClientFunctionNeed need) {
        if (need == ClientFunctionNeed::PosixOnly) {
            return;
        }
        if (!take(module, function, slot) && need == ClientFunctionNeed::Required &&
            missing == nullptr) {
            missing = function;
        }
    };
#define TAVREL_CLIENT_FUNCTION(name, need) load(#name, t.name, ClientFunctionNeed::need);
#include "platform/client_library_functions.inc"
#undef TAVREL_CLIENT_FUNCTION
    if (missing != nullptr) {
        ::FreeLibrary(module);
        return {nullptr, std::string("lacks ") + missing};
    }

    const unsigned long version = t.mysql_get_client_version();
    const Version kind = classify(version);
    if (kind == Version::TooOld) {
        ::FreeLibrary(module);
        return {nullptr, withValues(inUserLanguage("ClientLibrary", "older than MySQL 5.0 (%1)"),
                                    {std::to_string(version)})};
    }
    t.characterSet = kind == Version::Current ? "utf8mb4" : "utf8";
    t.bindsAsMySql50 = kind == Version::MySql50;
    t.insistsOnTls = version >= 30000 && version < 40000;
    t.fileName = name;
    return {std::make_unique<LoadedClientLibrary>(module, std::move(t)), ""};
}

} // namespace

LoadedClientLibrary::~LoadedClientLibrary() {
    ::FreeLibrary(static_cast<HMODULE>(module_));
}

std::unique_ptr<LoadedClientLibrary> loadClientLibrary(const std::string& folder) {
    if (folder.empty()) {
        // The current folder is whatever the starter chose (System32 under
        // the Task Scheduler); a DLL planted there must not be taken.
        ::SetDllDirectoryW(L"");
    }
    std::string tried;
    for (const char* name : kClientLibraryNames) {
        Attempt attempt = tryLibrary(folder, name);
        if (attempt.library) {
            return std::move(attempt.library);
        }
        tried += (tried.empty() ? "" : ", ") + std::string(name) + " (" + attempt.whyNot + ")";
    }
    throw Exception(withValues(
        inUserLanguage("ClientLibrary", "No MySQL client library could be loaded; tried %1"),
        {tried}));
}

const ClientLibrary& clientLibrary() {
    static std::unique_ptr<LoadedClientLibrary> loaded;
    if (!loaded) {
        loaded = loadClientLibrary();
    }
    return loaded->table();
}

my_bool bindStatementParameters(MYSQL_STMT* stmt, std::vector<MYSQL_BIND>& binds) {
    const ClientLibrary& library = clientLibrary();
    if (!library.bindsAsMySql50) {
        return library.mysql_stmt_bind_param(stmt, binds.data());
    }
    // The library copies the binds; only the values they point to must stay.
    std::vector<MySql50Bind> old(binds.size(), MySql50Bind{});
    for (std::size_t k = 0; k < binds.size(); ++k) {
        old[k].length = binds[k].length;
        old[k].is_null = binds[k].is_null;
        old[k].buffer = binds[k].buffer;
        old[k].buffer_type = binds[k].buffer_type;
        old[k].buffer_length = binds[k].buffer_length;
        old[k].is_unsigned = binds[k].is_unsigned;
    }
    return library.mysql_stmt_bind_param(stmt, reinterpret_cast<MYSQL_BIND*>(old.data()));
}

bool sessionHasInput(MYSQL* mysql, std::chrono::milliseconds wait) {
    WSAPOLLFD socket{};
    socket.fd = static_cast<SOCKET>(mysql->net.fd);
    if (socket.fd == INVALID_SOCKET) {
        return true; // no socket to watch: the caller asks
    }
    socket.events = POLLRDNORM;
    return ::WSAPoll(&socket, 1, static_cast<INT>(wait.count())) > 0;
}

// select() rather than WSAPoll: before Windows 10 2004 WSAPoll does not
// report a connection refused, which select() shows among the exceptions.
int waitForClientSocket(MYSQL* mysql, int waitingFor, std::chrono::milliseconds wait) {
    const SOCKET socket = static_cast<SOCKET>(clientLibrary().mysql_get_socket(mysql));
    const int watched = waitingFor & (MYSQL_WAIT_READ | MYSQL_WAIT_WRITE | MYSQL_WAIT_EXCEPT);
    if (socket == INVALID_SOCKET) {
        return watched;
    }
    fd_set reading;
    fd_set writing;
    fd_set failing;
    FD_ZERO(&reading);
    FD_ZERO(&writing);
    FD_ZERO(&failing);
    if (waitingFor & MYSQL_WAIT_READ) {
        FD_SET(socket, &reading);
    }
    if (waitingFor & MYSQL_WAIT_WRITE) {
        FD_SET(socket, &writing);
    }
    FD_SET(socket, &failing);
    const long ms = static_cast<long>(wait.count());
    timeval bound{ms / 1000, (ms % 1000) * 1000};
    if (::select(0, &reading, &writing, &failing, &bound) <= 0) {
        return 0;
    }
    if (FD_ISSET(socket, &failing)) {
        return watched;
    }
    return (FD_ISSET(socket, &reading) ? MYSQL_WAIT_READ : 0) |
           (FD_ISSET(socket, &writing) ? MYSQL_WAIT_WRITE : 0);
}

} // namespace tavrel
