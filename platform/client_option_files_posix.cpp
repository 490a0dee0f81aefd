// Where the client library looks for its option files on POSIX systems.
#include "platform/client_options.h"

#include <cstdlib>

namespace tavrel {

std::vector<std::string> clientOptionFiles() {
    return posixClientOptionFiles(std::getenv("MARIADB_HOME"), std::getenv("MYSQL_HOME"),
                                  std::getenv("HOME"));
}

} // namespace tavrel
