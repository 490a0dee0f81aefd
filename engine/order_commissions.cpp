// GenerateOrderCommissions: the pending commission rows of one order, one per
// qualifying sponsor up the buyer's chain, one sponsor per commission level.
#include "engine/commission_rules.h"
#include "engine/commission_run.h"
#include "erp/statements.h"
#include "platform/db.h"
#include "platform/exception.h"
#include "platform/text.h"
#include "platform/translation.h"

#include <string>

namespace tavrel {
namespace {

// What a failed check or deletion of one level was about, for a line that
// stands for its box: the box's text names neither order nor sponsor.
std::string levelStatement(const std::string& statement, const OrderContext& order, int sponsorCode,
                           const CommissionLevel& level) {
    return withValues(inUserLanguage("Run", "%1 for order %2, sponsor %3, level %4; that level "
                                            "wrote nothing"),
                      {statement, std::to_string(order.orderCode), std::to_string(sponsorCode),
                       std::to_string(level.nivel)});
}

// The order's own line of the report, which each level's line starts from.
Decision orderDecision(const OrderContext& order, double base) {
    Decision decision;
    decision.order = order.orderCode;
    decision.buyer = order.buyerCode;
    decision.closedOn = order.closedOn;
    decision.base = base;
    return decision;
}

} // namespace

void CommissionRun::GenerateOrderCommissions(const OrderContext& order) {
    const std::vector<CommissionLevel> levels = readCommissionLevels();
    const double base = orderCommissionBase(order);
    if (base <= 0) {
        Decision decision = orderDecision(order, base);
        decision.outcome = Decision::Outcome::BaseNotPositive;
        services_.explain(decision);
        return;
    }
    const bool buyerQualified = buyerQualifies(order);
    walkSponsorChain(order, levels, base, buyerQualified);
}

// The levels as the order's walk applies them, by position; without levels
// the whole run stops.
std::vector<CommissionLevel> CommissionRun::readCommissionLevels() {
    Query query(*con_);
    query.setSql(erp::levelsStatement());
    query.open();
    if (query.isEmpty()) {
        services_.ShowMessage(kLevelsMissingMessage);
        throw Abort();
    }
    std::vector<CommissionLevel> levels;
    levels.reserve(static_cast<std::size_t>(query.recordCount()));
    for (query.first(); !query.eof(); query.next()) {
        levels.push_back(CommissionLevel{query.field("nivel").asInteger(),
                                         query.field("percentual").asFloat(),
                                         query.field("comissaoporvalor").asInteger()});
    }
    return levels;
}

double CommissionRun::orderCommissionBase(const OrderContext& order) {
    Query sums(*con_);
    sums.setSql(erp::itemSumStatement(order.orderCode));
    sums.open();
    const double valor = sums.field("valor").asFloat();
    const double juros = sums.field("juros").asFloat();
    return commissionBase(valor, juros, order.commissionPercent);
}

// Without a period there is nothing to check.
bool CommissionRun::buyerQualifies(const OrderContext& order) {
    if (order.closedOn == 0) {
        return true;
    }
    Query buyer(*con_);
    buyer.setSql(erp::buyerCheckStatement(order.buyerCode, order.closedOn, order.closedOn));
    buyer.open();
    return minimumPurchaseMet(buyer.field("compra_minima").asFloat(),
                              buyer.field("total").asFloat());
}

// The walk ends after the last level, or at the first level that finds no
// sponsor. An unqualified buyer still walks the chain but writes nothing.
void CommissionRun::walkSponsorChain(const OrderContext& order,
                                     const std::vector<CommissionLevel>& levels, double base,
                                     bool buyerQualified) {
    previewPendingRows_.clear();
    int member = order.buyerCode;
    for (const CommissionLevel& level : levels) {
        const SponsorCheck sponsor = LookupSponsor(member, order.closedOn, order.closedOn);
        // The next level goes to this sponsor's sponsor, whether or not this one qualifies.
        member = sponsor.sponsorCode;
        Decision decision = orderDecision(order, base);
        decision.level = level.nivel;
        decision.sponsor = sponsor.sponsorCode;
        decision.rate = level.percentual;
        decision.fixedAmount = level.comissaoporvalor == 1;
        if (sponsor.sponsorCode <= 0) {
            decision.outcome = Decision::Outcome::NoSponsor;
            services_.explain(decision);
            break;
        }
        if (!buyerQualified) {
            decision.outcome = Decision::Outcome::BuyerMinimumNotMet;
        } else if (!sponsor.active) {
            decision.outcome = Decision::Outcome::SponsorInactive;
        } else if (!sponsor.minimumMet) {
            decision.outcome = Decision::Outcome::SponsorMinimumNotMet;
        } else {
            replacePendingRow(order, sponsor.sponsorCode, base, level, decision);
        }
        services_.explain(decision);
    }
}

// A sponsor holding a finalised row for the order is left alone; otherwise its
// pending rows for the order give way to one new row.
void CommissionRun::replacePendingRow(const OrderContext& order, int sponsorCode, double base,
                                      const CommissionLevel& level, Decision& decision) {
    const AuxResult finalised =
        ExecAuxSQL(erp::finalisedRowCheckStatement(settings_.company.value(), order.orderCode,
                                                   sponsorCode, erp::kOrderEntryType),
                   AuxMode::FirstColumn,
                   levelStatement(inUserLanguage("Run", "the finalised-row check"), order,
                                  sponsorCode, level));
    if (finalised.failed) {
        // shown already; the level is skipped as if the row existed
        decision.outcome = Decision::Outcome::CheckFailed;
        return;
    }
    if (!finalised.text.empty()) {
        ++outcome_.counters.levelsLeftAlone;
        decision.outcome = Decision::Outcome::FinalisedRowKept;
        return;
    }
    const std::optional<long long> removed = removePendingRows(order, sponsorCode, level);
    // A pending row that could not be deleted must not get a twin: the
    // sponsor would be paid twice for the order.
    if (!removed) {
        decision.outcome = Decision::Outcome::DeletionFailed;
        return;
    }
    const double commission =
        level.comissaoporvalor == 1 ? level.percentual : percentCommission(base, level.percentual);
    if (!settings_.preview) {
        insertCommission(order, sponsorCode, base, commission, level);
    }
    ++outcome_.counters.rowsWritten;
    outcome_.counters.pendingRowsReplaced += *removed;
    outcome_.counters.commissionTotal += commission;
    decision.outcome = Decision::Outcome::Written;
    decision.commission = commission;
    decision.replaced = *removed;
}

std::optional<long long> CommissionRun::removePendingRows(const OrderContext& order,
                                                          int sponsorCode,
                                                          const CommissionLevel& level) {
    const int company = settings_.company.value();
    if (!settings_.preview) {
        const AuxResult deletion =
            ExecAuxSQL(erp::pendingRowDeletionStatement(company, order.orderCode, sponsorCode,
                                                        erp::kOrderEntryType),
                       AuxMode::Execute,
                       levelStatement(inUserLanguage("Run", "the pending-row deletion"), order,
                                      sponsorCode, level));
        return deletion.failed ? std::nullopt : std::optional<long long>(deletion.changed);
    }
    // After a level of this order has (not) deleted and (not) written for the
    // sponsor, the sponsor's pending rows are that one new row, whatever the
    // table still holds.
    const auto earlier = previewPendingRows_.find(sponsorCode);
    if (earlier != previewPendingRows_.end()) {
        return earlier->second;
    }
    const AuxResult count = ExecAuxSQL(
        erp::pendingRowCountStatement(company, order.orderCode, sponsorCode, erp::kOrderEntryType),
        AuxMode::FirstColumn,
        levelStatement(inUserLanguage("Run", "the pending-row count"), order, sponsorCode, level));
    if (count.failed) {
        return std::nullopt;
    }
    previewPendingRows_[sponsorCode] = 1;
    // count(*) answers with one row; the number is read as every whole number is.
    return strToInt(count.text.empty() ? std::string_view("0") : std::string_view(count.text));
}

void CommissionRun::insertCommission(const OrderContext& order, int sponsorCode, double base,
                                     double commission, const CommissionLevel& level) {
    if (!insert_) {
        insert_ = std::make_unique<Query>(*con_);
    }
    Query& insert = *insert_;
    insert.setSql(std::string(erp::commissionInsertStatement()));
    insert.setParamInteger("usuario", settings_.commissionUser.value());
    insert.setParamInteger("empresa", settings_.company.value());
    insert.setParamDate("data", todayLocal());
    insert.setParamDate("data_movimento", order.closedOn);
    insert.setParamInteger("movimento", order.orderCode);
    insert.setParamText("tipo", std::string(erp::kOrderEntryType));
    insert.setParamInteger("cliente", sponsorCode);
    insert.setParamFloat("valor", base);
    insert.setParamFloat("comissao", commission);
    insert.setParamFloat("perc", level.percentual);
    insert.setParamText("status", std::string(erp::kPendingStatus));
    insert.setParamText("previsao", std::string(erp::yesNoFlag(true))); // a forecast
    insert.setParamInteger("nivel", level.nivel);
    insert.execSql();
}

} // namespace tavrel
