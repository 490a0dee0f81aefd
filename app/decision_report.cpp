/*
 * Writes the CSV report of a run's decisions. create opens a QSaveFile and writes the header,
 * write adds one flushed line per decision through decisionLine, and finish appends the stopped
 * line, if any, and commits the file into place. Numbers go through shortest or twoDecimals, and
 * csvField quotes the text fields that need it.
 */
#include "app/decision_report.h"

#include "app/run_report.h"
#include "platform/datetime.h"
#include "platform/translation.h"

#include <QSaveFile>
#include <QString>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tavrel {
namespace {

// RFC 4180: a field with a comma, quote or line end is quoted, its quotes doubled.
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        // Each quote is doubled: a"b is written as "a""b".
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

// The shortest text that reads back as the value.
std::string shortest(double value) {
    char text[64];
    // Without a precision, fixed-format to_chars gives the fewest digits that read back as the
    // value, never with an exponent.
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return std::string(text, end.ptr);
}

std::string isoDate(DateTime day) {
    // Zero stands for no date and leaves the column empty.
    if (day == 0) {
        return "";
    }
    const CivilDate parts = decodeDate(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.year, parts.month, parts.day);
    return text;
}

} // namespace

std::string twoDecimals(double value) {
    // Infinities and NaN have no decimals to round and go out as shortest writes them.
    if (!std::isfinite(value)) {
        return shortest(value);
    }
    std::string digits = shortest(std::fabs(value));
    // The sign is kept apart and only the magnitude is rounded, which makes the rounding half away
    // from zero.
    const bool negative = std::signbit(value);
    std::size_t point = digits.find('.');
    if (point == std::string::npos) {
        point = digits.size();
        digits += '.';
    }
    // The padding makes sure the digit after the second decimal exists: "1.2" becomes "1.2000" and
    // "5." becomes "5.000".
    digits.append(3, '0');
    const bool up = digits[point + 3] >= '5';
    digits.resize(point + 3);
    // For 9.995: "9.995000" has '5' after the second decimal, so "9.99" carries to "0.00" and,
    // with no digit left, a leading 1 gives "10.00"; 2.675 gives "2.68".
    if (up) {
        // Carry from the last kept digit leftwards, past the point.
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[static_cast<std::size_t>(i)] == '.') {
                continue;
            }
            if (digits[static_cast<std::size_t>(i)] == '9') {
                digits[static_cast<std::size_t>(i)] = '0';
                continue;
            }
            ++digits[static_cast<std::size_t>(i)];
            break;
        }
        if (i < 0) {
            digits.insert(digits.begin(), '1');
        }
    }
    // A value that rounds to nothing, such as -0.004, loses its sign and gives "0.00".
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    return (negative && !zero ? "-" : "") + digits;
}

std::string decisionLine(const Decision& decision) {
    // Without a level, the level, rate and fixed-amount columns stay empty; the commission column
    // is empty whenever no commission was set.
    const bool atLevel = decision.level.has_value();
    std::string line;
    line.reserve(96);
    line += std::to_string(decision.order);
    line += ',';
    line += std::to_string(decision.buyer);
    line += ',';
    line += isoDate(decision.closedOn);
    line += ',';
    line += twoDecimals(decision.base);
    line += ',';
    line += atLevel ? std::to_string(*decision.level) : std::string();
    line += ',';
    line += std::to_string(decision.sponsor);
    line += ',';
    line += outcomeName(decision.outcome);
    line += ',';
    line += atLevel ? shortest(decision.rate) : std::string();
    line += ',';
    line += atLevel ? (decision.fixedAmount ? "1" : "0") : "";
    line += ',';
    line += decision.commission ? twoDecimals(*decision.commission) : std::string();
    line += ',';
    line += std::to_string(decision.replaced);
    return line;
}

std::optional<std::string> stoppedLine(const RunOutcome& run, int reported,
                                       const std::string& why) {
    if (run.stage == RunStage::Completed) {
        return std::nullopt;
    }
    const std::string walked = std::to_string(run.counters.ordersWalked);
    std::string text =
        run.stoppedAtOrder != 0
            ? withValues(inUserLanguage("Report", "%1 at order %2 after %3 orders walked"),
                         {endingWords(run, reported), std::to_string(run.stoppedAtOrder), walked})
            : withValues(inUserLanguage("Report", "%1 after %2 orders walked"),
                         {endingWords(run, reported), walked});
    // The failure's own message is preferred; why is used only when there is no failure or its
    // message is empty.
    const std::string words =
        run.failure && !run.failure->message.empty() ? run.failure->message : why;
    if (!words.empty()) {
        text += ": " + words;
    }
    // Ten commas leave the ten other columns of the header empty.
    return csvField(text) + ",,,,,,,,,,";
}

std::unique_ptr<DecisionReport> DecisionReport::create(const std::string& path,
                                                       std::string& reason) {
    auto file = std::make_unique<QSaveFile>(QString::fromLocal8Bit(path));
    // QSaveFile writes to a file beside path; when that cannot be opened, no report is returned
    // and reason carries the system's words.
    if (!file->open(QIODevice::WriteOnly)) {
        reason = file->errorString().toStdString();
        return nullptr;
    }
    std::unique_ptr<DecisionReport> report(new DecisionReport(pathText(path), std::move(file)));
    report->writeLine(kReportHeader);
    return report;
}

std::string DecisionReport::pathText(const std::string& path) {
    return QString::fromLocal8Bit(path).toStdString();
}

DecisionReport::DecisionReport(std::string path, std::unique_ptr<QSaveFile> file)
    : path_(std::move(path)), file_(std::move(file)) {}

// A report never finished (the program ended another way) leaves the file
// in place as it was; QSaveFile removes what it wrote beside it.
DecisionReport::~DecisionReport() = default;

void DecisionReport::write(const Decision& decision) {
    writeLine(decisionLine(decision));
}

void DecisionReport::writeLine(const std::string& line) {
    // CRLF ends each line, as RFC 4180 has it; flushed at once so that the
    // file beside the report holds what the run has done so far.
    file_->write(line.data(), static_cast<qint64>(line.size()));
    file_->write("\r\n", 2);
    file_->flush();
}

std::optional<std::string> DecisionReport::finish(const std::optional<std::string>& last) {
    if (last) {
        writeLine(*last);
    }
    // commit puts the written file in place of path; until then an earlier report at path stays as
    // it was.
    if (!file_->commit()) {
        return file_->errorString().toStdString();
    }
    return std::nullopt;
}

} // namespace tavrel
