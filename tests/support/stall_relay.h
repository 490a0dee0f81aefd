// A TCP relay between a program and the test server that the test can stall:
// while held, it forwards nothing in either direction and closes nothing,
// as a stalled network path or a stopped middlebox does; let go, it forwards
// what waited and the ends that were closed meanwhile. It counts what the
// program sent, to show that nothing was.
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
    // The connections the program opened, and the bytes it sent through them;
    // all of them counted once none is open any more.
    int connections() const { return connections_; }
    long long bytesFromProgram() const { return bytesFromProgram_; }
    bool anyOpen() const { return open_ != 0; }

private:
    void serve();

    int serverPort_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> held_{false};
    std::atomic<bool> done_{false};
    std::atomic<int> connections_{0};
    std::atomic<long long> bytesFromProgram_{0};
    std::atomic<int> open_{0};
    std::thread thread_;
};

} // namespace tavrel::testing
