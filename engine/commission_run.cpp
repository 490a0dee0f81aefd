// ProcessOrders: the run over the selected orders.
#include "engine/commission_run.h"

#include "engine/run_lock.h"
#include "engine/run_turn.h"
#include "engine/server_wait.h"
#include "engine/session_walk.h"
#include "erp/statements.h"
#include "platform/client_options.h"
#include "platform/client_tls_options.h"
#include "platform/db.h"
#include "platform/exception.h"
#include "platform/translation.h"

#include <algorithm>

namespace tavrel {
namespace {

// The order at the scan's current row, its columns read in the order the run
// has always read them.
OrderContext orderAt(const Query& orders) {
    OrderContext order;
    order.closedOn = orders.field("data_encerrado").asDateTime();
    order.commissionPercent = orders.field("perccomissao").asFloat();
    order.buyerCode = orders.field("cliente").asInteger();
    order.orderCode = orders.field("codigo").asInteger();
    return order;
}

std::string orderFilter(const RunSettings& settings) {
    if (settings.previousMonth) {
        return erp::orderPreviousMonthFilter();
    }
    return settings.day ? erp::orderDayFilter(*settings.day) : erp::orderMonthFilter();
}

// The run lock's wait ends before the bound on its reply does, so that a
// busy lock is told as such, also where the option files set a short bound.
std::chrono::seconds lockWaitWithin(std::chrono::seconds wait, unsigned int replyBound) {
    if (replyBound == 0) {
        return wait;
    }
    return std::min(wait, std::chrono::seconds(replyBound * 9 / 10));
}

// The client library's code for a failed TLS set-up (CR_SSL_CONNECTION_ERROR):
// a server without TLS where it was asked for, or a certificate refused.
constexpr unsigned int kTlsFailed = 2026;

// Where a connection failed on TLS that the option files ask for, which line
// asks for it.
std::string tlsAskedBy(const Connection& con, const DatabaseError& failure) {
    if (failure.code() != kTlsFailed || !con.tlsDemand().asked()) {
        return "";
    }
    return withValues(inUserLanguage("Run", " (TLS is asked for by %1)"),
                      {con.tlsDemand().askedBy});
}

std::string stopAsker() {
    const std::string asker = stopRequestName();
    return asker.empty() ? "" : " (" + asker + ")";
}

std::string stoppedOnRequest(int walked, int selected) {
    return withValues(
        inUserLanguage("Run",
                       "Stopped on request%1 after %2 of %3 orders; the others were not walked"),
        {stopAsker(), std::to_string(walked), std::to_string(selected)});
}

// A stop that cut a wait short before the first order: the connection being
// made, or the run lock that another run holds.
RunFailure stoppedWhile(const ServerWait& wait, const StopRequested& stop) {
    return RunFailure{
        RunFailure::Kind::StopRequested,
        withValues(inUserLanguage("Run", "Stopped on request%1 while %2; nothing was written"),
                   {stopAsker(), wait.doing()}) +
            (stop.leftBehind().empty() ? "" : "; " + stop.leftBehind())};
}

} // namespace

CommissionRun::CommissionRun(RunSettings settings, RunServices& services)
    : settings_(std::move(settings)), services_(services), con_(std::make_unique<Connection>()),
      runLockWait_(kRunLockWait), wait_(std::make_unique<ServerWait>()) {}

CommissionRun::~CommissionRun() = default;

RunOutcome CommissionRun::ProcessOrders() {
    outcome_ = RunOutcome{};
    // Only the empty text counts as no host; nothing is connected, sent or shown.
    if (settings_.host.empty()) {
        return outcome_;
    }
    if (!connect()) {
        return outcome_;
    }
    outcome_.stage = RunStage::Connected;
    try {
        walkOrders();
        if (!outcome_.failure) {
            outcome_.stage = RunStage::Completed;
        }
    } catch (const StopRequested& stop) {
        outcome_.failure = stoppedWhile(*wait_, stop);
    } catch (const DatabaseError& failure) {
        outcome_.failure =
            RunFailure{RunFailure::Kind::Database, wait_->describe(failure, con_->readTimeout())};
    } catch (...) {
        outcome_.failure = currentFailure();
    }
    return outcome_;
}

// A run that cannot connect ends quietly, whatever failed: the window stays
// open for the user to correct the settings. The settings made before the
// failing step stay on the connection.
bool CommissionRun::connect() {
    try {
        con_->disconnect();
        con_->setHostName(settings_.host);
        con_->setDatabase(settings_.database);
        con_->setPort(settings_.port.value());
        con_->setUser(settings_.user);
        con_->setPassword(settings_.password);
        con_->setOptionGroup(kClientOptionGroup);
        // The waits that may be long (a server that does not answer, another
        // run's lock) give way to a stop request within a fraction of a second.
        con_->setStopCheck([this] { return services_.stopRequested(); });
        // A file that the client programs refuse stops the run here, before
        // anything is sent.
        const ClientOptions options = readClientOptions(clientOptionFiles(), clientOptionGroups());
        if (!sessionsFrom(options)) {
            return false;
        }
        const ClientTimeouts timeouts = clientTimeouts(options);
        con_->setReadTimeout(timeouts.read.value_or(kReplyWaitSeconds));
        con_->setWriteTimeout(timeouts.write.value_or(kSendWaitSeconds));
        con_->setTlsDemand(clientTlsDemand(options));
        wait_->beginConnecting(settings_.host);
        con_->connect();
        if (sessions_ > 1 && !clientLibraryServesThreads()) {
            sessions_ = 1;
            services_.note(inUserLanguage(
                "Run", "the client library cannot serve sessions on several threads at once; the "
                       "orders are walked on one session"));
        }
        return true;
    } catch (const StopRequested& stop) {
        outcome_.failure = stoppedWhile(*wait_, stop);
    } catch (const DatabaseError& failure) {
        outcome_.failure =
            RunFailure{RunFailure::Kind::Database,
                       wait_->describe(failure, con_->readTimeout()) + tlsAskedBy(*con_, failure),
                       failure.code()};
    } catch (const std::exception&) {
        outcome_.failure = currentFailure();
    } catch (...) {
        outcome_.failure = RunFailure{};
    }
    outcome_.stage = RunStage::NoConnection;
    return false;
}

// The sessions the command line asks for, or else the option files' [tavrel]
// sessions; a number the run cannot use stops it before it connects, as a
// setting that cannot be used does.
bool CommissionRun::sessionsFrom(const ClientOptions& options) {
    try {
        sessions_ = settings_.sessions ? *settings_.sessions : clientSessions(options).value_or(1);
        return true;
    } catch (const Exception& refusal) {
        outcome_.stage = RunStage::BadSettings;
        outcome_.failure = RunFailure{RunFailure::Kind::Other, refusal.message()};
        return false;
    }
}

// Holds the run's turn from before the order statement until the last order
// is done, or a failure leaves.
void CommissionRun::walkOrders() {
    wait_->beginTakingTurn();
    const RunTurn turn(*con_, lockWaitWithin(runLockWait_, con_->readTimeout()));

    wait_->begin(inUserLanguage("Run", "the order statement"));
    Query orders(*con_);
    orders.setSql(erp::orderStatement(orderFilter(settings_), settings_.movementType.value()));
    orders.open();
    orders.first();
    if (settings_.previousMonth || !settings_.day) {
        outcome_.selectedOn = todayLocal();
    }

    // Counting the rows fetches them all before the first order is processed.
    const int selected = orders.recordCount();
    services_.showProgress(0, selected);
    if (sessions_ > 1) {
        walkOnSessions(turn, orders, selected);
        return;
    }

    while (!orders.eof()) {
        turn.check();
        services_.ProcessMessages();
        // Asked between two orders, the run ends as any stopped run does:
        // the turn is given back and nothing more is written.
        if (services_.stopRequested()) {
            outcome_.failure =
                RunFailure{RunFailure::Kind::StopRequested,
                           stoppedOnRequest(outcome_.counters.ordersWalked, selected)};
            return;
        }
        services_.showProgress(outcome_.counters.ordersWalked + 1, selected);
        const OrderContext order = orderAt(orders);
        wait_->begin(withValues(inUserLanguage("Run", "the statements of order %1"),
                                {std::to_string(order.orderCode)}));
        outcome_.stoppedAtOrder = order.orderCode;
        GenerateOrderCommissions(order);
        outcome_.stoppedAtOrder = 0;
        ++outcome_.counters.ordersWalked;
        orders.next();
    }
}

// The run's own session keeps the turn and the selected orders; the orders
// are read off the scan in its order and walked on extra sessions.
void CommissionRun::walkOnSessions(const RunTurn& turn, Query& orders, int selected) {
    std::vector<OrderContext> list;
    list.reserve(static_cast<std::size_t>(selected));
    for (; !orders.eof(); orders.next()) {
        list.push_back(orderAt(orders));
    }
    if (list.empty()) {
        return;
    }
    SessionWalk walk(*this, turn, std::move(list));
    if (walk.walk(std::min(sessions_, selected))) {
        outcome_.failure = RunFailure{RunFailure::Kind::StopRequested,
                                      stoppedOnRequest(outcome_.counters.ordersWalked, selected)};
    }
}

} // namespace tavrel
