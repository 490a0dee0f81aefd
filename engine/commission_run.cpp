// ProcessOrders: the run over the selected orders.
#include "engine/commission_run.h"

#include "engine/run_turn.h"
#include "engine/run_lock.h"
#include "erp/statements.h"
#include "fields/progress_bar.h"
#include "platform/db.h"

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

} // namespace

CommissionRun::CommissionRun(RunSettings settings, RunServices& services, ProgressBar& progress)
    : settings_(std::move(settings)), services_(services), progress_(progress),
      con_(std::make_unique<Connection>()), runLockWait_(kRunLockWait) {}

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
        outcome_.stage = RunStage::Completed;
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
        con_->connect();
        return true;
    } catch (const std::exception&) {
        outcome_.failure = currentFailure();
    } catch (...) {
        outcome_.failure = RunFailure{};
    }
    outcome_.stage = RunStage::NoConnection;
    return false;
}

// Holds the run's turn from before the order statement until the last order
// is done, or a failure leaves.
void CommissionRun::walkOrders() {
    const RunTurn turn(*con_, runLockWait_);

    Query orders(*con_);
    orders.setSql(erp::orderStatement(settings_.day ? erp::orderDayFilter(*settings_.day)
                                                    : erp::orderMonthFilter(),
                                      settings_.movementType.value()));
    orders.open();
    orders.first();

    // Counting the rows fetches them all before the first order is processed.
    progress_.setPosition(0);
    progress_.setMaximum(orders.recordCount());

    while (!orders.eof()) {
        turn.check();
        services_.ProcessMessages();
        progress_.setPosition(progress_.position() + 1);
        GenerateOrderCommissions(orderAt(orders));
        ++outcome_.counters.ordersWalked;
        orders.next();
    }
}

} // namespace tavrel
