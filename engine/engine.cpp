/*
 * Runs the commission pass from the window's fields over a DatabaseSession. ProcessOrders
 * connects, scans the selected orders and hands each one to GenerateOrderCommissions, which reads
 * the levels, computes the order's base, checks the buyer and walks the sponsor chain, one level
 * per sponsor. The session's query objects are shared state: Query holds the order scan, Query1
 * holds the levels from openCommissionLevels until walkSponsorChain closes them, Query2 holds the
 * item sums and then each insert, and Qaux holds every short lookup. Each query is closed before
 * it gets its next statement.
 */
#include "engine/engine.h"

#include "engine/run_turn.h"
#include "erp/statements.h"
#include "platform/exception.h"
#include "platform/textconv.h"

namespace tavrel {
namespace {

// Passed as the entry type to the insert, the finalised-row check and the pending-row deletion
// alike.
constexpr const char* kEntryType = "PEDIDO";
constexpr const char* kPendingStatus = "A";

// Closes the query object on every way out of a scope.
class CloseOnExit {
public:
    explicit CloseOnExit(Query& query) : query_(query) {}
    ~CloseOnExit() { query_.close(); }
    CloseOnExit(const CloseOnExit&) = delete;
    CloseOnExit& operator=(const CloseOnExit&) = delete;

private:
    Query& query_;
};

} // namespace

// Example: valor 1000, juros 100 and commissionPercent 10 give 900 × 10 / 100 = 90. Juros above
// valor gives a negative base, for which nothing is paid.
double CommissionBase(double valor, double juros, double commissionPercent) {
    const double difference = valor - juros;
    const long double base =
        static_cast<long double>(difference) * static_cast<long double>(commissionPercent) / 100.0L;
    return static_cast<double>(base);
}

// Example: base 90 at percentual 5 gives 4.5.
double percentCommission(double base, double percentual) {
    const long double commission =
        static_cast<long double>(base) * static_cast<long double>(percentual) / 100.0L;
    return static_cast<double>(commission);
}

void CommissionEngine::ProcessOrders() {
    counters_ = RunCounters{};
    // An empty host field means no run: nothing is connected and the stage stays as it was reset.
    if (fields_.host.text().empty()) {
        return;
    }

    Connection& con = session_.con;
    try {
        // Disconnecting first makes the fields below apply to a new connection, even when an
        // earlier run left one open.
        con.disconnect();
        con.setHostName(fields_.host.text());
        con.setDatabase(fields_.banco.text());
        con.setPort(strToInt(fields_.porta.text()));
        con.setUser(fields_.Edit1.text());
        con.setPassword(fields_.Edit2.text());
        con.connect();
    } catch (const std::exception& failure) {
        // A run that cannot connect ends quietly; the window stays open for
        // the user to correct the settings.
        counters_.stage = RunStage::NoConnection;
        // An exception of any other type leaves this text as it was reset.
        counters_.connectionFailure = failure.what();
        return;
    } catch (...) {
        counters_.stage = RunStage::NoConnection;
        return;
    }
    counters_.stage = RunStage::Connected;

    // Taken before the order statement is sent, with runLockWait_ as the wait for another run's
    // turn.
    const RunTurn turn(con, runLockWait_);

    // When DateEdit1 shows its empty text, the current month's orders are selected; any date
    // selects that one day.
    const std::string filter = fields_.DateEdit1.text() == DateBox::kEmptyText
                                   ? erp::orderMonthFilter()
                                   : erp::orderDayFilter(fields_.DateEdit1.date());
    Query& orders = session_.Query;
    orders.close();
    orders.setSql(erp::orderStatement(filter, fields_.tipomovimento.asInteger()));
    orders.open();
    orders.first();

    ProgressBar& progress = fields_.ProgressBar1;
    progress.setPosition(0);
    // The position moves before each order is processed, so it already reads 1 during the first
    // order.
    progress.setMaximum(orders.recordCount());

    const std::string entryType = kEntryType;
    // Every row this run inserts carries this previsao value.
    const YesNoFlag forecastFlag = kYes;
    while (!orders.eof()) {
        turn.check();
        window_.ProcessMessages();
        progress.setPosition(progress.position() + 1);
        const DateTime closed = orders.field("data_encerrado").asDateTime();
        const double commissionPercent = orders.field("perccomissao").asFloat();
        const int buyerCode = orders.field("cliente").asInteger();
        const int orderCode = orders.field("codigo").asInteger();
        // The closing day serves as the period's start, its end and the movement date, so minimum
        // purchases are checked over that one day.
        GenerateOrderCommissions(orderCode, buyerCode, closed, closed, closed, commissionPercent,
                                 entryType, forecastFlag);
        ++counters_.ordersWalked;
        orders.next();
    }
    // Reached only when every order went through. An exception, including Abort when no levels
    // exist, leaves ProcessOrders with the stage still Connected and the window open.
    orders.close();
    counters_.stage = RunStage::Completed;
    window_.Close();
}

void CommissionEngine::GenerateOrderCommissions(int orderCode, int buyerCode, DateTime periodStart,
                                                DateTime periodEnd, DateTime movementDate,
                                                double commissionPercent,
                                                const std::string& entryType,
                                                const YesNoFlag& forecastFlag) {
    // The levels are read again for each order. Query1 stays open on the first level for
    // walkSponsorChain.
    openCommissionLevels();
    const double base = orderCommissionBase(orderCode, commissionPercent);
    // A base of 0 or less skips the buyer check and writes nothing. The levels query stays open
    // until the next order's openCommissionLevels closes it.
    if (base <= 0) {
        return;
    }
    // The buyer is checked once per order. An unqualified buyer blocks every level, while the
    // chain is still looked up.
    const YesNoFlag buyerQualified = checkBuyer(buyerCode, periodStart, periodEnd);
    walkSponsorChain(orderCode, buyerCode, periodStart, periodEnd, movementDate, base, entryType,
                     forecastFlag, buyerQualified);
}

// Leaves the levels query open on its first level; without levels the whole
// run stops.
void CommissionEngine::openCommissionLevels() {
    Query& levels = session_.Query1;
    levels.close();
    levels.setSql(erp::levelsStatement());
    levels.open();
    levels.first();
    if (levels.isEmpty()) {
        window_.ShowMessage(kLevelsMissingMessage);
        // Nothing in this file catches Abort, so the message is followed by the end of the whole
        // run.
        throw Abort();
    }
}

double CommissionEngine::orderCommissionBase(int orderCode, double commissionPercent) {
    Query& sums = session_.Query2;
    sums.close();
    sums.setSql(erp::itemSumStatement(orderCode));
    sums.open();
    const double valor = sums.field("valor").asFloat();
    const double juros = sums.field("juros").asFloat();
    sums.close();
    return CommissionBase(valor, juros, commissionPercent);
}

// The buyer qualifies unless a minimum purchase of its own is set and not
// reached in the period; without a period there is nothing to check.
YesNoFlag CommissionEngine::checkBuyer(int buyerCode, DateTime periodStart, DateTime periodEnd) {
    // The check is skipped only when both ends are 0. ProcessOrders passes the same closing day
    // for both.
    if (periodStart == 0 && periodEnd == 0) {
        return kYes;
    }
    Query& aux = session_.Qaux;
    aux.close();
    aux.setSql(erp::buyerCheckStatement(buyerCode, periodStart, periodEnd));
    aux.open();
    const double minimum = aux.field("compra_minima").asFloat();
    // Example: minimum 50 with total 40 gives kNo; minimum 50 with total 50, or minimum 0, gives
    // kYes.
    const YesNoFlag qualified = minimum > 0 && minimum > aux.field("total").asFloat() ? kNo : kYes;
    aux.close();
    return qualified;
}

void CommissionEngine::walkSponsorChain(int orderCode, int buyerCode, DateTime periodStart,
                                        DateTime periodEnd, DateTime movementDate, double base,
                                        const std::string& entryType, const YesNoFlag& forecastFlag,
                                        const YesNoFlag& buyerQualified) {
    Query& levels = session_.Query1;
    int member = buyerCode;
    SponsorCheck sponsor;
    // Level i goes to the i-th sponsor up from the buyer. Example: buyer 10 has sponsor 20, whose
    // sponsor is 30, who has none. Level 1 looks at 20, level 2 at 30, and level 3 finds 0, which
    // ends the walk.
    do {
        const CommissionLevel level = currentLevel();
        sponsor.sponsorCode =
            LookupSponsor(member, periodStart, periodEnd, sponsor.activeFlag, sponsor.minimumFlag);
        // The next level goes to this sponsor's sponsor, whether or not this one qualifies.
        member = sponsor.sponsorCode;

        // All four must hold. A level that fails any of them still moves the chain up one member.
        const bool qualifies = sponsor.sponsorCode > 0 && sponsor.activeFlag == kYes &&
                               sponsor.minimumFlag == kYes && buyerQualified == kYes;
        if (qualifies) {
            // Mode C returns the first column of the check's first row as text. An empty text lets
            // the deletion and the insert go ahead.
            const std::string finalised =
                ExecAuxSQL(erp::finalisedRowCheckStatement(fields_.empresa.asInteger(), orderCode,
                                                           sponsor.sponsorCode, entryType),
                           "C");
            if (finalised.empty()) {
                const std::string deletion = ExecAuxSQL(
                    erp::pendingRowDeletionStatement(fields_.empresa.asInteger(), orderCode,
                                                     sponsor.sponsorCode, entryType),
                    "E");
                // A pending row that could not be deleted must not get a twin:
                // the sponsor would be paid twice for the order.
                if (deletion != kAuxSqlFailed) {
                    insertCommission(orderCode, movementDate, entryType, forecastFlag,
                                     sponsor.sponsorCode, base, level);
                }
            } else if (finalised != kAuxSqlFailed) {
                ++counters_.levelsLeftAlone;
            }
        }
        // The level advances whatever happened, so each level is used at most once per order.
        levels.next();
    } while (!levels.eof() && sponsor.sponsorCode > 0);
    levels.close();
}

// Reads the row Query1 is on, so it is valid only between openCommissionLevels and the close in
// walkSponsorChain.
CommissionLevel CommissionEngine::currentLevel() const {
    const Query& levels = session_.Query1;
    return CommissionLevel{levels.field("nivel").asInteger(), levels.field("percentual").asFloat(),
                           levels.field("comissaoporvalor").asInteger()};
}

void CommissionEngine::insertCommission(int orderCode, DateTime movementDate,
                                        const std::string& entryType, const YesNoFlag& forecastFlag,
                                        int sponsorCode, double base,
                                        const CommissionLevel& level) {
    Query& insert = session_.Query2;
    insert.close();
    // The text and parameters are set again for each row, because Query2 also serves the item
    // sums.
    insert.setSql(std::string(erp::commissionInsertStatement()));
    // With comissaoporvalor 1, a percentual of 5 pays 5 whatever the base. Otherwise base 90 at 5
    // pays 4.5.
    const double commission =
        level.comissaoporvalor == 1 ? level.percentual : percentCommission(base, level.percentual);
    insert.setParamInteger("usuario", fields_.usuario.asInteger());
    insert.setParamInteger("empresa", fields_.empresa.asInteger());
    // data is the day the row is written, while data_movimento is the order's closing day.
    insert.setParamDate("data", todayLocal());
    insert.setParamDate("data_movimento", movementDate);
    insert.setParamInteger("movimento", orderCode);
    insert.setParamText("tipo", entryType);
    insert.setParamInteger("cliente", sponsorCode);
    insert.setParamFloat("valor", base);
    insert.setParamFloat("comissao", commission);
    insert.setParamFloat("perc", level.percentual);
    insert.setParamText("status", kPendingStatus);
    insert.setParamText("previsao", forecastFlag);
    insert.setParamInteger("nivel", level.nivel);
    insert.execSql();
    ++counters_.rowsWritten;
}

int CommissionEngine::LookupSponsor(int memberCode, DateTime periodStart, DateTime periodEnd,
                                    std::string& activeFlag, YesNoFlag& minimumFlag) {
    Query& aux = session_.Qaux;
    aux.close();
    aux.setSql(erp::sponsorLookupStatement(memberCode, periodStart, periodEnd));
    aux.open();

    // No row and a row with code 0 both mean no sponsor.
    const int sponsorCode = aux.isEmpty() ? 0 : aux.field("codigo").asInteger();
    if (sponsorCode == 0) {
        // Both flags are set on every return, so the caller never reads a previous lookup's
        // values.
        activeFlag = kNo;
        minimumFlag = kNo;
        aux.close();
        return 0;
    }
    activeFlag = aux.field("ativo").asString();
    const double minimum = aux.field("compra_minima").asFloat();
    // Example: minimum 100 with total 100 gives kYes; with total 99 it gives kNo.
    minimumFlag = minimum <= 0 || !(minimum > aux.field("total").asFloat()) ? kYes : kNo;
    aux.close();
    return sponsorCode;
}

std::string CommissionEngine::ExecAuxSQL(const std::string& sql, const std::string& mode) {
    std::string result;
    try {
        Query& aux = session_.Qaux;
        // The guard closes Qaux even when a statement throws, so the next lookup starts from a
        // closed query.
        const CloseOnExit closeAux(aux);
        aux.close();
        aux.setSql(sql);
        // Any mode other than E opens the statement and reads its first column.
        if (mode == "E") {
            aux.execSql();
            result.clear();
        } else {
            aux.open();
            result = aux.firstField().asString();
        }
        aux.close();
    } catch (const Exception& failure) {
        window_.ShowMessage(kAuxSqlErrorPrefix + failure.message());
        result = kAuxSqlFailed;
    }
    return result;
}

} // namespace tavrel
