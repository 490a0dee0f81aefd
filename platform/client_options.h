// The client library's option files (my.cnf), where administrators keep what
// a database client needs besides the nine keys of ERP.INI: the socket path,
// the TLS checks, the timeouts. The library reads most of them itself once it
// is told the program's group; the keys it leaves alone (Debian's Connector/C
// has no read or write timeout among them) are read here, from the same files
// and groups, under the same names.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavrel {

// The program's own group in the option files, read after the client's.
inline constexpr const char* kClientOptionGroup = "tavrel";

// The files in the order the client library reads them, a later one winning:
// /etc/my.cnf, /etc/mysql/my.cnf, my.cnf in $MARIADB_HOME (or, without it,
// $MYSQL_HOME), then $HOME/.my.cnf. Whether they exist is not checked.
std::vector<std::string> clientOptionFiles();

// The groups the library reads for a client that names its own group.
std::vector<std::string> clientOptionGroups();

// The options of the groups in the files: a later line wins, "!include FILE"
// and "!includedir DIR" (its *.cnf files, in name order) are followed, and a
// name is taken with '_' as '-' and without a "loose-" prefix. A file that
// does not exist or cannot be read is skipped, as the library skips it. Each
// value is kept with the file it came from, for messages.
struct ClientOption {
    std::string value;
    std::string file;
};
std::map<std::string, ClientOption> readClientOptions(const std::vector<std::string>& files,
                                                      const std::vector<std::string>& groups);

// The bounds on a server's reply (read-timeout) and on sending to it
// (write-timeout), in seconds, where the files set them. Fails with the file
// and the value when one is not a whole number of seconds from 1 up: a bound
// of 0 would mean waiting for ever.
struct ClientTimeouts {
    std::optional<unsigned int> read;
    std::optional<unsigned int> write;
};
ClientTimeouts clientTimeouts(const std::map<std::string, ClientOption>& options);

} // namespace tavrel
