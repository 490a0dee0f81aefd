// A TCP load balancer in front of database servers, as an operator puts one
// before the nodes of a cluster: Debian's haproxy in mode tcp, round robin,
// started by the test on a loopback address and stopped with it.
#pragma once

#include "support/temp_dir.h"

#include <QProcess>

#include <string>
#include <utility>
#include <vector>

namespace tavrel::testing {

class TcpBalancer {
public:
    using Address = std::pair<std::string, int>; // host, port

    // Listens on the address and hands each new connection to the next of
    // the servers; fails the test when it does not start.
    TcpBalancer(const Address& listen, const std::vector<Address>& servers);
    ~TcpBalancer();
    TcpBalancer(const TcpBalancer&) = delete;
    TcpBalancer& operator=(const TcpBalancer&) = delete;

private:
    TempDir dir_;
    QProcess process_;
};

// Whether something accepts TCP connections on the address.
bool acceptsConnections(const std::string& host, int port);

} // namespace tavrel::testing
