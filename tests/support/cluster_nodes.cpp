/*
 * Reads each cluster node's host, port, socket and pid from the test server state under keys named
 * per node, and builds on them sessions, status lookups and scoped guards that disturb the
 * cluster. Each guard does its disturbance in its constructor and undoes it in its destructor.
 * Most of them then call waitSynced, which chains three waitForStatus polls of up to 600 tries,
 * 100 ms apart, so each affected node is back to Synced, Primary and the expected size.
 * StoppedNodes and NodeOutOfCluster act on server pids by signals, QuickSuspicion sets a provider
 * option on every node, and Arbitrator and OtherServer run outside processes.
 */
#include "support/cluster_nodes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace tavrel::testing {
namespace {

// For example, node 2 and "PORT" give "TEST_CLUSTER_NODE2_PORT".
std::string nodeKey(int node, const std::string& what) {
    return "TEST_CLUSTER_NODE" + std::to_string(node) + "_" + what;
}

// A member that a test stops for a few seconds stays one (testcluster.sh).
constexpr const char* kClusterSuspectTimeout = "PT30S";

// Sets the same evs.suspect_timeout on nodes 1 to kClusterNodes in turn, each over a fresh admin
// connection.
void setSuspectTimeout(const std::string& timeout) {
    for (int node = 1; node <= kClusterNodes; ++node) {
        AdminConnection("", nodeServer(node))
            .exec("set global wsrep_provider_options = 'evs.suspect_timeout=" + timeout + "'");
    }
}

// Whether a process has ended (a zombie that nobody reaped yet has).
bool ended(pid_t pid) {
    // Signal 0 sends nothing and only checks for the process; any failure counts as ended.
    if (::kill(pid, 0) != 0) {
        return true;
    }
    // A process that still answers may be a zombie, whose State line in /proc holds a Z, as in
    // "State:\tZ (zombie)".
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("State:", 0) == 0) {
            return line.find('Z') != std::string::npos;
        }
    }
    // No State line, for example because the /proc entry vanished between the two checks, also
    // counts as ended.
    return true;
}

} // namespace

// Starts from testServer() so the user and password carry over, then puts in the node's own host,
// port, socket and pid; std::stoi throws on a port or pid that is not a number.
ServerInfo nodeServer(int node) {
    ServerInfo server = testServer();
    server.host = testServerState(nodeKey(node, "HOST"));
    server.port = std::stoi(testServerState(nodeKey(node, "PORT")));
    server.socket = testServerState(nodeKey(node, "SOCKET"));
    server.pid = static_cast<int>(nodePid(node));
    return server;
}

pid_t nodePid(int node) {
    return std::stoi(testServerState(nodeKey(node, "PID")));
}

NodeSession::NodeSession(const std::string& database, int node)
    : AdminConnection(database, nodeServer(node)) {
    exec("set session wsrep_sync_wait = 1");
}

std::string nodeStatus(int node, const std::string& variable) {
    AdminConnection session("", nodeServer(node));
    const auto rows = session.rows("show status like '" + variable + "'");
    // The value is the second column of the first row; no row, or a NULL value, gives an empty
    // string.
    return rows.empty() ? "" : rows[0][1].value_or("");
}

std::string nodeGlobalStatus(int node, const std::string& variable) {
    AdminConnection session("", nodeServer(node));
    const auto rows = session.rows("show global status like '" + variable + "'");
    return rows.empty() ? "" : rows[0][1].value_or("");
}

void waitForStatus(int node, const std::string& variable, const std::string& value) {
    AdminConnection session("", nodeServer(node));
    std::string seen;
    // One connection serves all polls; 600 tries 100 ms apart bound the wait at about 60 s plus
    // query time.
    for (int attempt = 0; attempt < 600; ++attempt) {
        const auto rows = session.rows("show status like '" + variable + "'");
        seen = rows.empty() ? "" : rows[0][1].value_or("");
        if (seen == value) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // FAIL() returns only from this function, so a caller such as waitSynced goes on to its next
    // wait after a failure.
    FAIL() << "node " << node << ": " << variable << " stayed " << seen << ", not " << value
           << "; wsrep_cluster_status " << nodeStatus(node, "wsrep_cluster_status")
           << ", wsrep_local_state_comment " << nodeStatus(node, "wsrep_local_state_comment")
           << ", wsrep_cluster_size " << nodeStatus(node, "wsrep_cluster_size");
}

// Each wait starts only once the one before it is met or has failed: state first, then primary,
// then size.
void waitSynced(int node, int size) {
    waitForStatus(node, "wsrep_local_state_comment", "Synced");
    waitForStatus(node, "wsrep_cluster_status", "Primary");
    waitForStatus(node, "wsrep_cluster_size", std::to_string(size));
}

// SIGSTOP cannot be caught, so each server halts at once; its pid is kept first so the destructor
// resumes it.
StoppedNodes::StoppedNodes(std::vector<int> nodes) {
    for (const int node : nodes) {
        pids_.push_back(nodePid(node));
        ::kill(pids_.back(), SIGSTOP);
    }
}

StoppedNodes::~StoppedNodes() {
    for (const pid_t pid : pids_) {
        ::kill(pid, SIGCONT);
    }
    // The others may have to take them back into a new view, or catch up
    // themselves after they held them.
    for (int node = 1; node <= kClusterNodes; ++node) {
        // Every node is waited for, not only the held ones, at the default size kClusterNodes.
        waitSynced(node);
    }
}

NodeOutOfCluster::NodeOutOfCluster(int node) : node_(node) {
    const pid_t pid = nodePid(node);
    ::kill(pid, SIGTERM);
    for (int attempt = 0; attempt < 600 && !ended(pid); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!ended(pid)) {
        ADD_FAILURE() << "node " << node << " did not shut down";
        // After a timeout the others are not waited for, but node_ is set, so the destructor still
        // restarts the node.
        return;
    }
    // Checks the rest of the cluster on a surviving node: node 1, or node 2 when node 1 was
    // stopped, for example stopping node 1 waits on node 2 for size 2.
    waitSynced(node == 1 ? 2 : 1, kClusterNodes - 1);
}

NodeOutOfCluster::~NodeOutOfCluster() {
    // The restart script gets the directory of the TAVREL_TEST_DB path, for example "/tmp/run/db"
    // gives "/tmp/run".
    const char* state = std::getenv("TAVREL_TEST_DB");
    const std::string line = "bash " TAVREL_TESTCLUSTER_SCRIPT " restart " +
                             std::filesystem::path(state).parent_path().string() + " " +
                             std::to_string(node_) + " >/dev/null";
    // A nonzero status from the shell or the script means the node is not waited for.
    if (std::system(line.c_str()) != 0) {
        ADD_FAILURE() << "node " << node_ << " did not come back into the cluster";
        return;
    }
    for (int node = 1; node <= kClusterNodes; ++node) {
        waitSynced(node);
    }
}

QuickSuspicion::QuickSuspicion() {
    setSuspectTimeout("PT3S");
}

QuickSuspicion::~QuickSuspicion() {
    // Catching here turns an error in restoring the timeout into a test failure, because an
    // exception leaving a destructor during unwinding would terminate the run.
    try {
        setSuspectTimeout(kClusterSuspectTimeout);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
}

Arbitrator::Arbitrator() {
    AdminConnection nodeOne("", nodeServer(1));
    // Indexing [0] needs the select to return a row; column 0 is the cluster address and column 1
    // the cluster name.
    const auto settings = nodeOne.rows("select @@wsrep_cluster_address, @@wsrep_cluster_name")[0];
    const std::string members = settings[0].value_or("");
    const std::string groupPort = members.substr(members.rfind(':') + 1);
    process_.setWorkingDirectory(QString::fromStdString(dir_.path()));
    process_.setProgram(QStringLiteral("/usr/bin/garbd"));
    process_.setArguments(
        {QStringLiteral("--address"), QString::fromStdString(members), QStringLiteral("--group"),
         QString::fromStdString(settings[1].value_or("")), QStringLiteral("--name"),
         QStringLiteral("arbitrator"), QStringLiteral("--options"),
         QString::fromStdString("gmcast.listen_addr=tcp://127.0.0.4:" + groupPort),
         QStringLiteral("--log"), QString::fromStdString(dir_.file("garbd.log"))});
    process_.start();
    if (!process_.waitForStarted()) {
        ADD_FAILURE() << "garbd did not start; run scripts/install-deps";
        return;
    }
    // The arbitrator is a member of the view, so node 1 must see kClusterNodes + 1.
    waitSynced(1, kClusterNodes + 1);
}

Arbitrator::~Arbitrator() {
    process_.terminate();
    // Gives garbd up to 10 s to end after terminate(), then kills it and waits QProcess's default
    // time.
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished();
    }
    // The size must fall back to kClusterNodes so the next test does not find the arbitrator in
    // the view.
    waitSynced(1, kClusterNodes);
}

OtherServer::OtherServer() {
    // The variable is set only in the environment of this one shell command.
    const std::string line =
        "TAVREL_DB_TLS=1 bash " TAVREL_TESTDB_SCRIPT " start " + dir_.path() + " >/dev/null";
    if (std::system(line.c_str()) != 0) {
        throw std::runtime_error("the other test server did not start");
    }
    // Only the TEST_DB_PORT and TEST_DB_HOST lines of the KEY=VALUE file are used, over values
    // copied from testServer(), so the user and password stay the shared server's.
    std::ifstream state(dir_.file("server.env"));
    std::string entry;
    server_ = testServer();
    while (std::getline(state, entry)) {
        const auto eq = entry.find('=');
        if (entry.substr(0, eq) == "TEST_DB_PORT") {
            server_.port = std::stoi(entry.substr(eq + 1));
        } else if (entry.substr(0, eq) == "TEST_DB_HOST") {
            server_.host = entry.substr(eq + 1);
        }
    }
}

OtherServer::~OtherServer() {
    const std::string line = "bash " TAVREL_TESTDB_SCRIPT " stop " + dir_.path() + " >/dev/null";
    // A failed stop is only reported as a test failure; nothing is thrown from the destructor.
    if (std::system(line.c_str()) != 0) {
        ADD_FAILURE() << "the other test server did not stop";
    }
}

} // namespace tavrel::testing
