#include "support/silent_listener.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <stdexcept>

namespace tavrel::testing {
namespace {

#ifdef _WIN32
using Socket = SOCKET;
using Length = int;
void closeSocket(Socket socket) {
    ::closesocket(socket);
}
// Winsock is started once for the test program and left for its end.
void startSockets() {
    // A function-local static: WSAStartup runs on the first call only, and a failure is remembered
    // and rethrown on every later call.
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) {
        throw std::runtime_error("Winsock did not start");
    }
}
#else
using Socket = int;
using Length = socklen_t;
void closeSocket(Socket socket) {
    ::close(socket);
}
void startSockets() {}
#endif

} // namespace

SilentListener::SilentListener() {
    startSockets();
    const Socket listening = ::socket(AF_INET, SOCK_STREAM, 0);
    // The handle is kept as unsigned long long so the header needs neither platform's socket type;
    // each use casts it back.
    socket_ = static_cast<unsigned long long>(listening);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Length length = sizeof address;
    if (::bind(listening, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listening, 8) != 0 ||
        ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        closeSocket(listening);
        throw std::runtime_error("the silent listener cannot listen");
    }
    port_ = ntohs(address.sin_port);
}

SilentListener::~SilentListener() {
    closeSocket(static_cast<Socket>(socket_));
}

// A listening socket is readable while a connection waits to be accepted.
bool SilentListener::hasCaller(std::chrono::milliseconds within) const {
    const Socket listening = static_cast<Socket>(socket_);
#ifdef _WIN32
    fd_set waiting;
    FD_ZERO(&waiting);
    FD_SET(listening, &waiting);
    const long ms = static_cast<long>(within.count());
    // Milliseconds are split into seconds and microseconds, e.g. 1500 ms gives {1, 500000}.
    timeval bound{ms / 1000, (ms % 1000) * 1000};
    return ::select(0, &waiting, nullptr, nullptr, &bound) > 0;
#else
    pollfd watched{listening, POLLIN, 0};
    return ::poll(&watched, 1, static_cast<int>(within.count())) > 0;
#endif
}

} // namespace tavrel::testing
