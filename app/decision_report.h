// The report of a run's decisions (--report FILE): one CSV line per decision
// as the run takes it, written beside the file and put in its place when the
// run ends, so that an earlier report stays whole until then.
#pragma once

#include "engine/decision.h"
#include "engine/run_outcome.h"

#include <memory>
#include <optional>
#include <string>

class QSaveFile;

namespace tavrel {

inline constexpr char kReportHeader[] =
    "order,buyer,closed_on,base,level,sponsor,outcome,rate,fixed_amount,commission,replaced";

// The report's line of one decision, without its line end.
std::string decisionLine(const Decision& decision);

// A value with two decimals as a DECIMAL(…,2) column stores it: the number's
// shortest decimal form rounded half away from zero.
std::string twoDecimals(double value);

class DecisionReport {
public:
    // Creates the file beside path that the report is written to; on failure
    // the reason, in the system's words, comes back and nothing is created.
    // path: as the command line gives it, in the system's 8-bit encoding
    // (Windows' ANSI code page, UTF-8 elsewhere).
    static std::unique_ptr<DecisionReport> create(const std::string& path, std::string& reason);
    // A path of the command line as UTF-8 text, for the lines that name it.
    static std::string pathText(const std::string& path);
    ~DecisionReport();
    DecisionReport(const DecisionReport&) = delete;
    DecisionReport& operator=(const DecisionReport&) = delete;

    void write(const Decision& decision);
    // Ends the report, with last as its last line when the run did not
    // complete (stoppedLine), and puts it in place of path. Returns the
    // reason when the report could not be written.
    std::optional<std::string> finish(const std::optional<std::string>& last);

    const std::string& path() const { return path_; } // UTF-8

private:
    DecisionReport(std::string path, std::unique_ptr<QSaveFile> file);
    void writeLine(const std::string& line);

    std::string path_;
    std::unique_ptr<QSaveFile> file_;
};

// The last line of the report of a run that did not complete: where and why
// it stopped, in the first column (quoted as CSV), the other columns empty;
// none for a complete run. why: what the run said in a box of its own, for a
// stop that carries no words (no commission levels).
std::optional<std::string> stoppedLine(const RunOutcome& run, int reported, const std::string& why);

} // namespace tavrel
