// The commission run: the one pass over the closed orders of a day or of the
// current month that the program makes at each start, the commission rows of
// each order, the sponsor lookup and the auxiliary statement runner. It is fed
// its settings as a value, owns its connection and the statements it sends,
// moves a progress bar, shows its messages and pumps pending messages through
// RunServices, and tells how it ended; whoever started it decides what
// follows (the window closes after a complete run).
#pragma once

#include "engine/run_outcome.h"
#include "engine/run_services.h"
#include "engine/run_settings.h"
#include "platform/datetime.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavrel {

struct ClientOptions;
class Connection;
class Query;
class RunTurn;
class ServerWait;
class SessionWalk;

inline constexpr const char* kLevelsMissingMessage =
    "Atenção! É necessário definir os níveis de comissão para poder continuar!";
inline constexpr const char* kAuxSqlErrorPrefix = "Erro na consulta SQL. ERRO: ";

// The bound on each reply of the server where the client library's option
// files set none (read-timeout). Above the run lock's wait, whose reply comes
// only when the wait ends, and far above the slowest statement of a large
// night (docs/benchmarks.md): it cuts only a server, or a path to it, that
// has stopped answering.
inline constexpr unsigned int kReplyWaitSeconds = 360;
// The bound on each send to the server (write-timeout): a statement's text
// leaves at once unless the path to the server is stalled.
inline constexpr unsigned int kSendWaitSeconds = 60;

// One row of nivel_comissao.
struct CommissionLevel {
    int nivel = 0;
    double percentual = 0.0;
    int comissaoporvalor = 0; // 1: percentual is the amount itself; otherwise a rate
};

// One order as the run hands it on.
struct OrderContext {
    int orderCode = 0;
    int buyerCode = 0;
    // The day the order was closed: the one-day period in which the buyer and
    // each sponsor must reach their minimum purchase, and the movement date
    // of its commission rows. 0 when the order has none: no period to check.
    DateTime closedOn = 0;
    double commissionPercent = 0.0;
};

// What LookupSponsor tells of a member's sponsor.
struct SponsorCheck {
    int sponsorCode = 0;     // 0 when there is none
    bool active = false;     // its ativo is exactly "S"
    bool minimumMet = false; // it needs no minimum purchase, or reached it in the period
};

// How ExecAuxSQL runs its statement: without rows, or for the first column of
// the first row.
enum class AuxMode { Execute, FirstColumn };

// What ExecAuxSQL gives back: the first column of the first row as text (empty
// without a row, for NULL and after Execute), or that the statement failed,
// which the user has been shown.
struct AuxResult {
    bool failed = false;
    std::string text;
    long long changed = 0; // after Execute: the rows the statement changed
};

class CommissionRun {
public:
    CommissionRun(RunSettings settings, RunServices& services);
    // Closes the connection.
    ~CommissionRun();
    CommissionRun(const CommissionRun&) = delete;
    CommissionRun& operator=(const CommissionRun&) = delete;

    // The run: without a host it ends at once; a connection that cannot be
    // set up or opened ends it quietly; connected, it takes its turn on the
    // database and hands every selected order to GenerateOrderCommissions.
    // A failure after the connection stops it and comes back in the outcome.
    // The connection stays open until the run is destroyed.
    RunOutcome ProcessOrders();

    // The rows of one order. Without commission levels it shows its message
    // and aborts; other failures leave it.
    void GenerateOrderCommissions(const OrderContext& order);
    SponsorCheck LookupSponsor(int memberCode, DateTime periodStart, DateTime periodEnd);
    // A failure is shown in a message box and comes back as failed; about
    // names what the statement was for (RunServices::showMessageAbout).
    AuxResult ExecAuxSQL(const std::string& sql, AuxMode mode, const std::string& about = {});

    // The run's connection, for tests that connect it themselves to call the
    // routines one at a time, and that look at it after a run.
    Connection& connection() { return *con_; }
    const Connection& connection() const { return *con_; }
    // What the run has done so far.
    const RunCounters& counters() const { return outcome_.counters; }
    // For tests that meet a held run lock: a wait shorter than kRunLockWait.
    void setRunLockWait(std::chrono::seconds wait) { runLockWait_ = wait; }

private:
    friend class SessionWalk; // a run's extra sessions are runs of their own

    // The steps of ProcessOrders.
    bool connect();
    bool sessionsFrom(const ClientOptions& options);
    void walkOrders();
    // The orders walked side by side on sessions_ extra sessions.
    void walkOnSessions(const RunTurn& turn, Query& orders, int selected);

    // The steps of GenerateOrderCommissions.
    std::vector<CommissionLevel> readCommissionLevels();
    double orderCommissionBase(const OrderContext& order);
    bool buyerQualifies(const OrderContext& order);
    void walkSponsorChain(const OrderContext& order, const std::vector<CommissionLevel>& levels,
                          double base, bool buyerQualified);
    // Fills in the decision's outcome, commission and replaced count.
    void replacePendingRow(const OrderContext& order, int sponsorCode, double base,
                           const CommissionLevel& level, Decision& decision);
    // The pending rows the deletion removes (a preview: would remove); none
    // when the deletion, or the preview's count, failed.
    std::optional<long long> removePendingRows(const OrderContext& order, int sponsorCode,
                                               const CommissionLevel& level);
    void insertCommission(const OrderContext& order, int sponsorCode, double base,
                          double commission, const CommissionLevel& level);

    const RunSettings settings_;
    RunServices& services_;
    std::unique_ptr<Connection> con_;
    // The commission insert, kept from one row to the next so that its text
    // and parameters are taken once per run (the server prepares it once per
    // connection); the only statement that outlives the function using it.
    std::unique_ptr<Query> insert_;
    std::chrono::seconds runLockWait_;
    // How many sessions walk the orders: 1 walks them on the run's own.
    int sessions_ = 1;
    // On an extra session: a deadlock or a lock wait that ran out leaves
    // ExecAuxSQL as it leaves every other statement, so that the order is
    // walked again instead of losing a level to a box.
    bool passLockFailuresOn_ = false;
    // What the run waits for on the server, for the words of a failed wait.
    std::unique_ptr<ServerWait> wait_;
    RunOutcome outcome_;
    // A preview's own rows of the order being walked, by sponsor: a sponsor
    // met again further up a looping chain would have its earlier level's row
    // removed by the later level's deletion, which the database cannot count.
    std::map<int, long long> previewPendingRows_;
};

} // namespace tavrel
