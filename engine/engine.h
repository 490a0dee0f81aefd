// The commission engine: the run over the closed orders, the commission rows of
// one order, the sponsor lookup and the auxiliary statement runner. It works on
// the window's boxes, the window's database session and on what it needs of
// the window itself.
#pragma once

#include "engine/database_session.h"
#include "engine/run_lock.h"
#include "engine/window_services.h"
#include "fields/fields.h"

#include <chrono>
#include <string>

namespace tavrel {

// "S" (yes) or "N" (no), compared as whole texts.
using YesNoFlag = std::string;
inline constexpr const char* kYes = "S";
inline constexpr const char* kNo = "N";

inline constexpr const char* kLevelsMissingMessage =
    "Atenção! É necessário definir os níveis de comissão para poder continuar!";
inline constexpr const char* kAuxSqlErrorPrefix = "Erro na consulta SQL. ERRO: ";
inline constexpr const char* kAuxSqlFailed = "ERRO";

// One row of nivel_comissao.
struct CommissionLevel {
    int nivel = 0;
    double percentual = 0.0;
    int comissaoporvalor = 0; // 1: percentual is the amount itself; otherwise a rate
};

// What LookupSponsor tells of a member's sponsor.
struct SponsorCheck {
    int sponsorCode = 0;
    std::string activeFlag = kNo; // ativo as stored
    YesNoFlag minimumFlag = kNo;
};

// commissionPercent per cent of (valor - juros): the difference rounded to
// double, product and quotient carried in extended precision and rounded to
// double once.
double CommissionBase(double valor, double juros, double commissionPercent);
// percentual per cent of the base, likewise.
double percentCommission(double base, double percentual);

// How far the last run got and what it did: the program's summary line and
// exit status are drawn from it.
enum class RunStage {
    NotStarted,   // a settings value was rejected or no host is set
    NoConnection, // the connection could not be set up or opened
    Connected,    // connected; stays so when a failure stops the run
    Completed,    // every order walked; the window's close follows
};

struct RunCounters {
    RunStage stage = RunStage::NotStarted;
    std::string connectionFailure; // the client library's words, with NoConnection
    int ordersWalked = 0;
    int rowsWritten = 0;
    int levelsLeftAlone = 0; // a finalised row exists for the order and sponsor
};

class CommissionEngine {
public:
    CommissionEngine(WindowFields& fields, DatabaseSession& session, WindowServices& window)
        : fields_(fields), session_(session), window_(window), runLockWait_(kRunLockWait) {}

    void ProcessOrders();

    void GenerateOrderCommissions(int orderCode, int buyerCode, DateTime periodStart,
                                  DateTime periodEnd, DateTime movementDate,
                                  double commissionPercent, const std::string& entryType,
                                  const YesNoFlag& forecastFlag);

    // Returns the sponsor's code (0 when there is none) and the sponsor's
    // active and minimum flags.
    int LookupSponsor(int memberCode, DateTime periodStart, DateTime periodEnd,
                      std::string& activeFlag, YesNoFlag& minimumFlag);

    // Mode "E" runs a statement without rows; any other mode returns the
    // first column of the first row as text. A failure is shown in a message
    // box and returns "ERRO".
    std::string ExecAuxSQL(const std::string& sql, const std::string& mode);

    const RunCounters& counters() const { return counters_; }
    // For tests that meet a held run lock: a wait shorter than kRunLockWait.
    void setRunLockWait(std::chrono::seconds wait) { runLockWait_ = wait; }

private:
    // The four steps of GenerateOrderCommissions.
    void openCommissionLevels();
    double orderCommissionBase(int orderCode, double commissionPercent);
    YesNoFlag checkBuyer(int buyerCode, DateTime periodStart, DateTime periodEnd);
    void walkSponsorChain(int orderCode, int buyerCode, DateTime periodStart, DateTime periodEnd,
                          DateTime movementDate, double base, const std::string& entryType,
                          const YesNoFlag& forecastFlag, const YesNoFlag& buyerQualified);

    // The level at the levels query's current row.
    CommissionLevel currentLevel() const;
    void insertCommission(int orderCode, DateTime movementDate, const std::string& entryType,
                          const YesNoFlag& forecastFlag, int sponsorCode, double base,
                          const CommissionLevel& level);

    WindowFields& fields_;
    DatabaseSession& session_;
    WindowServices& window_;
    RunCounters counters_;
    std::chrono::seconds runLockWait_;
};

} // namespace tavrel
