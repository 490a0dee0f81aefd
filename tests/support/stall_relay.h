// A TCP relay between a program and the test server that the test can stall:
// while held, it forwards nothing in either direction and closes nothing,
// as a stalled network path or a stopped middlebox does; let go, it forwards
// what waited and the ends that were closed meanwhile.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace tavrel::testing {

class StallRelay {
public:
    // Listens on a free port of 127.0.0.1 and relays each connection to the
    // server's port there.
    explicit StallRelay(int serverPort);
    ~StallRelay();
    StallRelay(const StallRelay&) = delete;
    StallRelay& operator=(const StallRelay&) = delete;

    int port() const { return port_; }
    void hold() { held_ = true; }
    void letGo() { held_ = false; }

private:
    void serve();

    int serverPort_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> held_{false};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

} // namespace tavrel::testing
