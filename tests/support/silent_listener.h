// A server that does not answer: a socket that listens on a free port of
// 127.0.0.1 and never accepts. The system completes the TCP handshake of
// whoever connects, who then waits for a greeting that never comes, as from a
// hung server or a firewall that lets the handshake through.
#pragma once

#include <chrono>

namespace tavrel::testing {

class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    int port() const { return port_; }
    // Whether someone has connected and waits to be accepted; waits up to
    // within for it.
    bool hasCaller(std::chrono::milliseconds within) const;

private:
    unsigned long long socket_;
    int port_ = 0;
};

} // namespace tavrel::testing
