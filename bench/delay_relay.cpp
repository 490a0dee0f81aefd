// A TCP relay that holds every chunk for a fixed time in each direction: a LAN's
// round trip between the program and a server on the same host, where the
// kernel offers no netem. Prints the port it listens on, then relays until killed.
//
//   tavrel-bench-relay --to-port 3306 --one-way-us 1000
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Chunk {
    // Arrival time plus the one-way delay; write sleeps until it.
    Clock::time_point due;
    std::vector<char> bytes; // empty: the sender has closed its side
};

// One direction: a reader that stamps what arrives, a writer that sends it
// once its time has come, in order.
class Direction {
public:
    Direction(int from, int to, std::chrono::microseconds delay)
        : from_(from), to_(to), delay_(delay) {}

    // Each recv becomes one chunk of up to 64 KiB stamped at its arrival, so a larger burst leaves
    // as several chunks with the same spacing. When recv returns 0 or fails, an empty chunk is
    // queued as the end marker and the reader stops.
    void read() {
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            const ssize_t n = ::recv(from_, buffer.data(), buffer.size(), 0);
            Chunk chunk{Clock::now() + delay_, {}};
            if (n > 0) {
                chunk.bytes.assign(buffer.begin(), buffer.begin() + n);
            }
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                queue_.push_back(std::move(chunk));
            }
            ready_.notify_one();
            if (n <= 0) {
                return;
            }
        }
    }

    // Chunks leave in arrival order, and since all carry the same delay their due times never
    // decrease, so sleeping for the front one never holds a later one back. The end marker
    // half-closes to_ and leaves the other direction running; a failed send shuts down reading on
    // from_ so that read's recv returns and its thread ends too.
    void write() {
        for (;;) {
            Chunk chunk;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                ready_.wait(lock, [this] { return !queue_.empty(); });
                chunk = std::move(queue_.front());
                queue_.pop_front();
            }
            std::this_thread::sleep_until(chunk.due);
            if (chunk.bytes.empty()) {
                ::shutdown(to_, SHUT_WR);
                return;
            }
            std::size_t sent = 0;
            while (sent < chunk.bytes.size()) {
                const ssize_t n =
                    ::send(to_, chunk.bytes.data() + sent, chunk.bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) {
                    ::shutdown(from_, SHUT_RD);
                    return;
                }
                sent += static_cast<std::size_t>(n);
            }
        }
    }

private:
    int from_;
    int to_;
    std::chrono::microseconds delay_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Chunk> queue_;
};

// Turns off Nagle's algorithm so that small protocol packets leave at their due time instead of
// waiting to be coalesced.
void noDelay(int socket) {
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

[[noreturn]] void fail(const char* what) {
    std::perror(what);
    std::exit(1);
}

// Runs on its own thread for each accepted client. If the server port refuses, the client is
// closed without a byte. The sockets are closed only after all four threads have joined, so none
// of them uses a closed descriptor; the shared_ptr copies keep each Direction alive for its two
// threads.
void relay(int client, int toPort, std::chrono::microseconds delay) {
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(toPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(client);
        ::close(server);
        return;
    }
    noDelay(client);
    noDelay(server);
    auto up = std::make_shared<Direction>(client, server, delay);
    auto down = std::make_shared<Direction>(server, client, delay);
    std::thread upReader([up] { up->read(); });
    std::thread downReader([down] { down->read(); });
    std::thread upWriter([up] { up->write(); });
    std::thread downWriter([down] { down->write(); });
    upReader.join();
    downReader.join();
    upWriter.join();
    downWriter.join();
    ::close(client);
    ::close(server);
}

} // namespace

int main(int argc, char* argv[]) {
    int toPort = 0;
    long oneWayUs = 1000;
    // Options are read in pairs; unknown names and a last option without a value are passed over.
    // With the default of 1000 us each way, a request and its reply gain about 2000 us together.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--to-port") {
            toPort = std::atoi(argv[i + 1]);
        } else if (option == "--one-way-us") {
            oneWayUs = std::atol(argv[i + 1]);
        }
    }
    if (toPort <= 0) {
        std::fprintf(stderr, "usage: tavrel-bench-relay --to-port PORT [--one-way-us 1000]\n");
        return 2;
    }
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // The port stays zero, so bind takes any free loopback port, which getsockname then reads
    // back; the flush lets a script reading stdout through a pipe get it at once.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        fail("bind");
    }
    if (::listen(listener, 16) != 0) {
        fail("listen");
    }
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::printf("%d\n", ntohs(address.sin_port));
    std::fflush(stdout);
    for (;;) {
        const int client = ::accept(listener, nullptr, nullptr);
        if (client < 0) {
            continue;
        }
        std::thread(relay, client, toPort, std::chrono::microseconds(oneWayUs)).detach();
    }
}
