// The client library's option files (my.cnf), where administrators keep what
// a database client needs besides the nine keys of ERP.INI: the socket path,
// the TLS checks, the timeouts. The library reads most of them itself once it
// is told the program's group; the program reads the same files and groups
// for the keys it takes itself (the timeouts, which Debian's Connector/C
// ignores there, and what the files ask of TLS), and refuses a file that the
// client programs refuse.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavrel {

// The program's own group in the option files, read after the client's.
inline constexpr const char* kClientOptionGroup = "tavrel";

// The files in the order the client library reads them, a later one winning;
// whether they exist is not checked. On Windows: my.ini and my.cnf in the
// system's Windows folder, the Windows folder, C:, the program's folder and
// $MARIADB_HOME (or, without it, $MYSQL_HOME); elsewhere: /etc/my.cnf,
// /etc/mysql/my.cnf, my.cnf in $MARIADB_HOME (or $MYSQL_HOME), then
// $HOME/.my.cnf.
std::vector<std::string> clientOptionFiles();

// The two lists as Connector/C makes them from what the system tells it
// (a null variable is one that is not set; a set one counts even when empty,
// as it does for the library), so that each can be checked on either system.
std::vector<std::string> posixClientOptionFiles(const char* mariadbHome, const char* mysqlHome,
                                                const char* home);
struct WindowsOptionFolders {
    std::string systemWindows; // GetSystemWindowsDirectory
    std::string windows;       // GetWindowsDirectory
    std::string program;       // the executable's folder, without a trailing separator
    const char* mariadbHome = nullptr;
    const char* mysqlHome = nullptr;
};
std::vector<std::string> windowsClientOptionFiles(const WindowsOptionFolders& folders);

// The groups the library reads for a client that names its own group.
std::vector<std::string> clientOptionGroups();

// One line of a group the program reads that sets an option.
struct ClientOption {
    // Lower case, '-' for '_', without a "loose-" prefix: "read_timeout",
    // "loose-read-timeout" and "Read-Timeout" name one option.
    std::string name;
    std::string value; // unquoted, without a trailing comment; "" for a bare name
    bool bare = false; // written without '=': a switch turned on
    std::string group; // lower case, as the file names it
    std::string file;
    int line = 0;
    // The name as written, '_' read as '-' (how the client library matches it).
    std::string written;
    // The file's last line, without a line end after it.
    bool unterminated = false;
};

struct ClientOptions {
    // Every option line of the groups, in the order read.
    std::vector<ClientOption> lines;
    // The last line that sets the option: a later line wins. Null when none does.
    const ClientOption* find(const std::string& name) const;
};

// The options of the groups in the files. "!include FILE" and "!includedir
// DIR" (its *.cnf files in name order; *.ini too on Windows) are followed. A
// file that does not exist or cannot be read is skipped, as an included file
// that does not exist. Fails, naming the file and line, where the client
// programs (Debian's mariadb) refuse the files: a group name without its ']',
// an option before the first group, an "!include" or "!includedir" without
// its file or folder, a folder of "!includedir" that cannot be read, and a
// line of a group the program reads that is no option (name or name=value).
// In an included file each of these but the last ends the reading of
// that file only, as it does for them.
ClientOptions readClientOptions(const std::vector<std::string>& files,
                                const std::vector<std::string>& groups);

// The bounds on a server's reply (read-timeout) and on sending to it
// (write-timeout), in seconds, where the files set them. Fails with the file
// and the value when one is not a whole number of seconds from 1 up: a bound
// of 0 would mean waiting for ever.
struct ClientTimeouts {
    std::optional<unsigned int> read;
    std::optional<unsigned int> write;
};
ClientTimeouts clientTimeouts(const ClientOptions& options);

// How many sessions a run may walk its orders on at once.
inline constexpr int kMostSessions = 64;

// The number of sessions a text asks for: a whole number from 1 to
// kMostSessions, nothing else; nullopt otherwise.
std::optional<int> sessionCount(const std::string& text);

// The sessions=N of the program's own group, where the files set it (the
// client's groups are left to the client library, which knows no such
// option). Fails with the file, the value and the range when it is no whole
// number from 1 to kMostSessions.
std::optional<int> clientSessions(const ClientOptions& options);

} // namespace tavrel
