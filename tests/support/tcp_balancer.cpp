/*
 * Writes a haproxy configuration into a temporary directory, one tcp listener with round robin
 * over the given servers, and runs haproxy on it as a child QProcess. The constructor returns once
 * a probe connection to the listen address succeeds, and records a test failure instead of
 * throwing when haproxy cannot start, ends or never listens. The destructor asks it to end and
 * kills it after five seconds.
 */
#include "support/tcp_balancer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace tavrel::testing {
namespace {

std::string haproxyProgram() {
    // The usual install paths are tried first; otherwise the bare name is left for QProcess to
    // look up on PATH.
    for (const char* path : {"/usr/sbin/haproxy", "/usr/bin/haproxy"}) {
        if (std::filesystem::exists(path)) {
            return path;
        }
    }
    return "haproxy";
}

} // namespace

bool acceptsConnections(const std::string& host, int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    const bool accepted =
        ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return accepted;
}

TcpBalancer::TcpBalancer(const Address& listen, const std::vector<Address>& servers) {
    std::string config = "global\n"
                         "  maxconn 200\n"
                         "defaults\n"
                         "  mode tcp\n"
                         "  timeout connect 5s\n"
                         "  timeout client 1h\n"
                         "  timeout server 1h\n"
                         "listen database\n"
                         "  bind " +
                         listen.first + ":" + std::to_string(listen.second) +
                         "\n"
                         "  balance roundrobin\n";
    // Servers are named s1, s2 and so on in the order given, e.g. two servers give lines for s1
    // and s2.
    for (std::size_t k = 0; k < servers.size(); ++k) {
        config += "  server s" + std::to_string(k + 1) + " " + servers[k].first + ":" +
                  std::to_string(servers[k].second) + "\n";
    }
    writeFile(dir_.file("haproxy.cfg"), config);
    process_.setProgram(QString::fromStdString(haproxyProgram()));
    // -db keeps haproxy in the foreground, so QProcess tracks the process that serves; -f names
    // the configuration.
    process_.setArguments({QStringLiteral("-db"), QStringLiteral("-f"),
                           QString::fromStdString(dir_.file("haproxy.cfg"))});
    // Merged channels put haproxy's error output into readAll for the failure message.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start();
    if (!process_.waitForStarted()) {
        ADD_FAILURE() << "haproxy did not start; run scripts/install-deps";
        return;
    }
    // The probe is one connection like any other: the round robin goes on
    // from the next server.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Up to 100 probes 50 ms apart give haproxy about five seconds to bind.
        if (acceptsConnections(listen.first, listen.second)) {
            return;
        }
        if (process_.state() != QProcess::Running) {
            ADD_FAILURE() << "haproxy ended: " << process_.readAll().toStdString();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "haproxy does not listen on " << listen.first << ":" << listen.second;
}

TcpBalancer::~TcpBalancer() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

} // namespace tavrel::testing
