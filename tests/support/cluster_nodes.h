// The nodes of the test run's Galera cluster (tests/support/testcluster.sh):
// where each one listens, sessions on them, and holding, stopping, starting
// and isolating them as a test needs. Node numbers are 1 to kClusterNodes.
#pragma once

#include "support/temp_dir.h"
#include "support/test_database.h"

#include <QProcess>

#include <string>
#include <sys/types.h>
#include <vector>

namespace tavrel::testing {

inline constexpr int kClusterNodes = 3;

// The test server's user and password at one node's host and client port.
ServerInfo nodeServer(int node);
pid_t nodePid(int node);

// A session on one node whose reads wait until the node has applied every
// write the cluster committed before them.
class NodeSession : public AdminConnection {
public:
    NodeSession(const std::string& database, int node);
};

// One status variable of a node.
std::string nodeStatus(int node, const std::string& variable);
// A server-wide status counter of a node (show global status).
std::string nodeGlobalStatus(int node, const std::string& variable);

// Waits, a bounded while, until a node's status variable reads the value;
// fails the test when it does not.
void waitForStatus(int node, const std::string& variable, const std::string& value);
// Until a node says it is a synced member of a primary component of size members.
void waitSynced(int node, int size = kClusterNodes);

// Nodes' server processes held still, and let go together on every way out;
// then every node is waited for until it is a synced member again.
class StoppedNodes {
public:
    explicit StoppedNodes(std::vector<int> nodes);
    ~StoppedNodes();
    StoppedNodes(const StoppedNodes&) = delete;
    StoppedNodes& operator=(const StoppedNodes&) = delete;

private:
    std::vector<pid_t> pids_;
};

// A node shut down in an orderly way, as an operator stops it: it leaves the
// cluster, and the cluster goes on without it. It comes back (joining by
// state transfer) when this ends.
class NodeOutOfCluster {
public:
    explicit NodeOutOfCluster(int node);
    ~NodeOutOfCluster();
    NodeOutOfCluster(const NodeOutOfCluster&) = delete;
    NodeOutOfCluster& operator=(const NodeOutOfCluster&) = delete;

private:
    int node_;
};

// While it lives, every node declares a member gone after 3 s of silence
// instead of the cluster's 30 s, so that a test can cut a node off quickly.
class QuickSuspicion {
public:
    QuickSuspicion();
    ~QuickSuspicion();
    QuickSuspicion(const QuickSuspicion&) = delete;
    QuickSuspicion& operator=(const QuickSuspicion&) = delete;
};

// An arbitrator (Debian's garbd) joined to the cluster on 127.0.0.4 while it
// lives: a member of the view that holds no data and takes no clients.
class Arbitrator {
public:
    Arbitrator();
    ~Arbitrator();
    Arbitrator(const Arbitrator&) = delete;
    Arbitrator& operator=(const Arbitrator&) = delete;

private:
    TempDir dir_;
    QProcess process_;
};

// A single MariaDB server of the test's own beside the cluster, with a
// throwaway certificate and the test user, as a server that some address
// leads to instead of a member; stopped and removed with this.
class OtherServer {
public:
    OtherServer();
    ~OtherServer();
    OtherServer(const OtherServer&) = delete;
    OtherServer& operator=(const OtherServer&) = delete;

    const ServerInfo& server() const { return server_; }

private:
    TempDir dir_;
    ServerInfo server_;
};

} // namespace tavrel::testing
