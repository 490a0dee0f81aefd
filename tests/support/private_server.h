// A MariaDB server of one test's own, for tests that kill and restart it.
// While it lives, testServer() and new TestDatabases point at it.
#pragma once

#include "support/temp_dir.h"

#include <string>

namespace tavrel::testing {

class PrivateServer {
public:
    PrivateServer();
    ~PrivateServer(); // stops it and points the tests back at the shared server
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    void kill();    // dies at once, as in a crash
    void restart(); // comes back on its data and port

private:
    void run(const std::string& command);

    TempDir dir_;
    std::string previousState_;
};

} // namespace tavrel::testing
