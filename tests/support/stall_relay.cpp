/*
 * A background thread relays each connection accepted on a loopback listener to a new connection
 * to the server's port, polling every 20 ms. Each Pair holds, per end, whether reading is still
 * open and the bytes read from it but not yet written to the other. While held_ is set only the
 * listener is polled: new connections are still paired, but no data moves and no end closes. The
 * counters are atomics so the test thread can read them.
 */
#include "support/stall_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace tavrel::testing {
namespace {

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// One relayed connection: the program's end and the server's end.
struct Pair {
    // Index 0 is the end the program connected to, 1 the connection to the server; pending[s]
    // waits to be written to end 1 - s.
    std::array<int, 2> fd{-1, -1};
    std::array<bool, 2> readOpen{true, true};
    std::array<std::string, 2> pending; // read from one end, for the other
};

} // namespace

StallRelay::StallRelay(int serverPort) : serverPort_(serverPort) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("the relay cannot listen");
    }
    port_ = ntohs(address.sin_port);
    // The thread starts only after port_ is set; the destructor joins it before closing listener_,
    // so serve never polls a closed listener.
    thread_ = std::thread([this] { serve(); });
}

StallRelay::~StallRelay() {
    done_ = true;
    thread_.join();
    ::close(listener_);
}

void StallRelay::serve() {
    std::vector<Pair> pairs;
    while (!done_) {
        // Rebuilt every turn: entry 0 is the listener, then two entries per pair in pair order,
        // the layout the transfer loop walks with k.
        std::vector<pollfd> watched{{listener_, POLLIN, 0}};
        if (!held_) {
            for (const Pair& pair : pairs) {
                for (int side = 0; side < 2; ++side) {
                    short events = pair.readOpen[side] ? POLLIN : 0;
                    // An end is watched for writing only while the other end has data waiting for
                    // it.
                    if (!pair.pending[1 - side].empty()) {
                        events |= POLLOUT;
                    }
                    watched.push_back({pair.fd[side], events, 0});
                }
            }
        }
        // The 20 ms timeout lets the loop notice done_ and a change of held_ even with no traffic.
        if (::poll(watched.data(), watched.size(), 20) <= 0) {
            continue;
        }
        if (watched[0].revents & POLLIN) {
            Pair pair;
            pair.fd[0] = ::accept(listener_, nullptr, nullptr);
            ++connections_;
            pair.fd[1] = ::socket(AF_INET, SOCK_STREAM, 0);
            const sockaddr_in server = loopback(serverPort_);
            if (::connect(pair.fd[1], reinterpret_cast<const sockaddr*>(&server), sizeof server) !=
                0) {
                ::close(pair.fd[0]);
                ::close(pair.fd[1]);
            } else {
                pairs.push_back(pair);
                open_ = static_cast<int>(pairs.size());
            }
            continue; // the watched list no longer matches the pairs
        }
        if (held_) {
            continue;
        }
        std::size_t k = 1;
        for (Pair& pair : pairs) {
            for (int side = 0; side < 2; ++side, ++k) {
                const short revents = watched[k].revents;
                // POLLHUP and POLLERR also lead to a read, which then returns 0 or -1 and marks
                // the end closed for reading; data already pending stays.
                if (revents & (POLLIN | POLLHUP | POLLERR)) {
                    char buffer[16384];
                    const ssize_t got = ::read(pair.fd[side], buffer, sizeof buffer);
                    if (got > 0) {
                        if (side == 0) {
                            bytesFromProgram_ += got;
                        }
                        pair.pending[side].append(buffer, static_cast<std::size_t>(got));
                    } else if (pair.readOpen[side]) {
                        pair.readOpen[side] = false; // passed on once its data is
                    }
                }
                std::string& out = pair.pending[1 - side];
                if ((revents & POLLOUT) && !out.empty()) {
                    const ssize_t sent =
                        ::send(pair.fd[side], out.data(), out.size(), MSG_NOSIGNAL);
                    if (sent > 0) {
                        out.erase(0, static_cast<std::size_t>(sent));
                    } else {
                        out.clear(); // that end is gone: nobody to give it to
                        pair.readOpen[side] = false;
                    }
                }
            }
        }
        // An end that closed, with everything it sent delivered, closes the other.
        for (auto pair = pairs.begin(); pair != pairs.end();) {
            // E.g. the program disconnects after its last query reached the server: its end is
            // closed and drained, so both sockets are closed.
            const bool closed = (!pair->readOpen[0] && pair->pending[0].empty()) ||
                                (!pair->readOpen[1] && pair->pending[1].empty());
            if (closed) {
                ::close(pair->fd[0]);
                ::close(pair->fd[1]);
                pair = pairs.erase(pair);
            } else {
                ++pair;
            }
        }
        open_ = static_cast<int>(pairs.size());
    }
    // Pairs still open at shutdown are closed without writing what remains pending.
    for (Pair& pair : pairs) {
        ::close(pair.fd[0]);
        ::close(pair.fd[1]);
    }
}

} // namespace tavrel::testing
