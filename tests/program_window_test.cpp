// The real program on a desktop (an X server of the test's own): the window
// waits for its user as it always did, and the exit status after the user
// answers the boxes and clicks "Cancelar" tells how the run ended.
#include "support/installed_program.h"
#include "support/named_cases.h"
#include "support/small_network.h"
#include "support/virtual_display.h"
#include "support/window_harness.h"

#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <regex>
#include <tuple>

#include <sys/stat.h>

namespace tavrel {
namespace {

using testing::PrintTo;

using testing::InstalledProgram;
using testing::kHangMs;
using testing::kStaysOpenMs;
using testing::setKey;
using testing::SettingsLines;
using testing::TestDatabase;
using testing::VirtualDisplay;

// "Cancelar", in the window's client area.
constexpr int kCancelarX = 168 + 37;
constexpr int kCancelarY = 320 + 12;

struct WindowCase {
    const char* name;
    std::function<void(TestDatabase&, SettingsLines&)> arrange;
    int boxes;                   // boxes the user answers with OK before the window shows
    bool waits;                  // the window stays for the user, who clicks "Cancelar"
    int status;                  // the exit status at the end
    int rows;                    // commission rows written
    bool writeProtected = false; // ERP.INI cannot be written: every close reports it
    // Standard error: a run that did not complete leaves one line with why.
    const char* stderrPattern = "";
};

const WindowCase kCases[] = {
    {"complete_run", [](TestDatabase&, SettingsLines&) {}, 0, false, 0, 6},
    // The run's own close cannot save: its box is answered and the program
    // ends all the same, as it does without a display.
    {"complete_run_write_protected", [](TestDatabase&, SettingsLines&) {}, 1, false, 6, 6, true},
    {"empty_host_then_cancelar", [](TestDatabase&, SettingsLines& s) { setKey(s, "HOST", ""); }, 0,
     true, 3, 0, false,
     "tavrel: not started: HOST is empty in section \\[TAVREL\\] of /[^\n]*/ERP\\.INI\n"},
    {"settings_rejected_then_cancelar",
     [](TestDatabase&, SettingsLines& s) { setKey(s, "DATABASE", "2026-10-17"); }, 1, true, 7, 0,
     false,
     "tavrel: setting cannot be used: DATABASE: '2026-10-17' is not a day as dd/mm/yyyy, or "
     "nothing for the current month\n"},
    {"wrong_password_then_cancelar",
     [](TestDatabase&, SettingsLines& s) { setKey(s, "SENHA", "errada"); }, 0, true, 4, 0, false,
     "tavrel: no connection: Access denied for user 'tavrel'@'[^']*' \\(using password: YES\\)\n"},
    {"missing_levels_table_then_cancelar",
     [](TestDatabase& db, SettingsLines&) { db.exec("drop table nivel_comissao"); }, 1, true, 5, 0,
     false, "tavrel: stopped: Table '[^']*\\.nivel_comissao' doesn't exist\n"},
    {"no_levels_then_cancelar",
     [](TestDatabase& db, SettingsLines&) { db.exec("delete from nivel_comissao"); }, 1, true, 5, 0,
     false,
     "tavrel: stopped: Atenção! É necessário definir os níveis de comissão para poder "
     "continuar!\n"},
};

class ProgramWindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(ProgramWindowTest, TheExitStatusTellsHowTheRunEnded) {
    const WindowCase& c = GetParam();
    VirtualDisplay display;
    TestDatabase db;
    testing::insertSmallNetwork(db);
    SettingsLines settings = testing::settingsFor(db);
    setKey(settings, "USUARIO", "TAVREL"); // held and written back in lower case
    c.arrange(db, settings);
    const std::string before = testing::settingsText(settings);
    InstalledProgram program(before);
    program.useDisplay(display.name());
    if (c.writeProtected) {
        ASSERT_EQ(::chmod(program.settingsPath().c_str(), 0444), 0);
    }

    program.process().start();
    ASSERT_TRUE(program.process().waitForStarted(kHangMs));
    for (int box = 0; box < c.boxes; ++box) {
        const std::string shown = display.waitForWindow("^Tavrel $");
        ASSERT_FALSE(shown.empty()) << "no box; " << program.output();
        display.pressReturn(shown);
    }
    if (c.waits) {
        const std::string window = display.waitForWindow("^Tavrel MMN$");
        ASSERT_FALSE(window.empty()) << program.output();
        EXPECT_FALSE(program.process().waitForFinished(kStaysOpenMs)) << program.output();
        EXPECT_EQ(testing::readFile(program.settingsPath()), before) << "saved before the close";
        display.click(window, kCancelarX, kCancelarY);
    }
    ASSERT_TRUE(program.process().waitForFinished(kHangMs)) << program.output();
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process().exitCode(), c.status) << program.output();
    EXPECT_EQ(std::stoi(db.value("select count(*) from comissao_clie")), c.rows);
    if (c.writeProtected) {
        EXPECT_EQ(testing::readFile(program.settingsPath()), before);
    } else {
        // Every close writes the fields back.
        EXPECT_NE(testing::readFile(program.settingsPath()).find("\nUSUARIO=tavrel\n"),
                  std::string::npos);
    }
    // Nothing on standard output with a display: the summary is for schedulers.
    EXPECT_EQ(program.process().readAllStandardOutput().toStdString(), "");
    // The program's own lines; Qt may add its warnings about the desktop session.
    const QString errors = QString::fromUtf8(program.process().readAllStandardError());
    std::string ownLines;
    for (const QString& line : errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("tavrel: "))) {
            ownLines += line.toStdString() + "\n";
        }
    }
    EXPECT_TRUE(std::regex_match(ownLines, std::regex(c.stderrPattern))) << errors.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktop, ProgramWindowTest, ::testing::ValuesIn(kCases),
                         testing::caseName);

// A stored value that its box cannot hold is refused (status 7, no run), and
// then written by nobody but the operator: a close, "Salvar" or a stop
// request leaves its line as the operator wrote it (with every other key as
// it was read, the file byte for byte as it was), and a value the operator
// corrects in its box is written as corrected.
enum class Ending { Cancelar, Salvar, StopRequest };

std::string nameOf(Ending ending) {
    switch (ending) {
    case Ending::Cancelar:
        return "Cancelar";
    case Ending::Salvar:
        return "Salvar";
    case Ending::StopRequest:
        return "stop_request";
    }
    return "";
}

struct RefusedKeyCase {
    const char* name;
    const char* key;
    const char* stored; // the key's line in ERP.INI, as the operator wrote it
    // The operator's correction: typed into the box at (x, y) of the client
    // area, and the key's line that a save writes then. None: kept.
    const char* typed = nullptr;
    int x = 0;
    int y = 0;
    const char* written = nullptr;
};

void PrintTo(const std::tuple<RefusedKeyCase, Ending>& c, std::ostream* os) {
    *os << std::get<0>(c).name << "_" << nameOf(std::get<1>(c));
}

// The boxes' middles in the client area, and "Salvar".
constexpr int kBoxX = 148;
constexpr int kEmpresaY = 42;
constexpr int kPortaY = 138;
constexpr int kDayY = 210;
constexpr int kTipoMovimentoY = 234;
constexpr int kSalvarX = 118 + 37;
constexpr int kSalvarY = 256 + 12;

const RefusedKeyCase kRefusedKeys[] = {
    {"company_decimal", "EMPRESA", "EMPRESA=1.6"},
    {"type_words_quoted", "TIPOMOVIMENTO", "TIPOMOVIMENTO = 'abc'"},
    {"type_hexadecimal_past_the_range", "TIPOMOVIMENTO", "TIPOMOVIMENTO=0xFFFFFFFF"},
    {"day_31_february", "DATABASE", "DATABASE=31/02/2026"},
    {"port_words", "PORTA", "PORTA=abc"},
    {"company_corrected", "EMPRESA", "EMPRESA=1.6", "16", kBoxX, kEmpresaY, "EMPRESA=16"},
    {"type_corrected", "TIPOMOVIMENTO", "TIPOMOVIMENTO=abc", "4", kBoxX, kTipoMovimentoY,
     "TIPOMOVIMENTO=4"},
    {"day_corrected", "DATABASE", "DATABASE=31/02/2026", "28022026", kBoxX, kDayY,
     "DATABASE=28/02/2026"},
    {"port_corrected", "PORTA", "PORTA=abc", "3307", kBoxX, kPortaY, "PORTA=3307"},
};

class RefusedKeyTest : public ::testing::TestWithParam<std::tuple<RefusedKeyCase, Ending>> {};

ino_t inodeOf(const std::string& path) {
    struct stat file {};
    return ::stat(path.c_str(), &file) == 0 ? file.st_ino : 0;
}

TEST_P(RefusedKeyTest, IsWrittenByTheOperatorOnly) {
    // No structured binding: the lambda below captures the case, which
    // clang before 16 refuses for bindings.
    const RefusedKeyCase& c = std::get<0>(GetParam());
    const Ending ending = std::get<1>(GetParam());
    VirtualDisplay display;
    TestDatabase db;
    testing::insertSmallNetwork(db);
    SettingsLines settings = testing::settingsFor(db);
    setKey(settings, "DATABASE", "  /  /    "); // as a save writes the empty day
    const auto withLine = [&](const std::string& line) {
        std::string text;
        for (const auto& [key, value] : settings) {
            text += (key == c.key ? line : key + "=" + value) + "\n";
        }
        return "[ERP]\nNOME=loja\n[TAVREL]\n" + text + "[FISCAL]\nSERIE=1\n";
    };
    const std::string before = withLine(c.stored);
    const std::string after = c.written != nullptr ? withLine(c.written) : before;
    InstalledProgram program(before);
    program.useDisplay(display.name());
    const std::string path = program.settingsPath();

    program.process().start();
    ASSERT_TRUE(program.process().waitForStarted(kHangMs));
    const std::string refusal = display.waitForWindow("^Tavrel $");
    ASSERT_FALSE(refusal.empty()) << "no box; " << program.output();
    display.pressReturn(refusal);
    const std::string window = display.waitForWindow("^Tavrel MMN$");
    ASSERT_FALSE(window.empty()) << program.output();
    if (c.typed != nullptr) {
        display.typeInto(window, c.x, c.y, c.typed);
    }
    EXPECT_EQ(testing::readFile(path), before) << "saved before the operator asked";

    switch (ending) {
    case Ending::Salvar: {
        const ino_t was = inodeOf(path);
        display.click(window, kSalvarX, kSalvarY);
        for (int tries = 0; tries < 200 && inodeOf(path) == was; ++tries) {
            QThread::msleep(50);
        }
        ASSERT_NE(inodeOf(path), was) << "\"Salvar\" wrote nothing; " << program.output();
        EXPECT_EQ(testing::readFile(path), after) << "after \"Salvar\"";
        display.click(window, kCancelarX, kCancelarY);
        break;
    }
    case Ending::Cancelar:
        display.click(window, kCancelarX, kCancelarY);
        break;
    case Ending::StopRequest:
        program.process().terminate(); // SIGTERM
        break;
    }
    ASSERT_TRUE(program.process().waitForFinished(kHangMs)) << program.output();
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process().exitCode(), 7) << program.output();
    EXPECT_EQ(testing::readFile(path), after);
    EXPECT_EQ(db.value("select count(*) from comissao_clie"), "0");
}

INSTANTIATE_TEST_SUITE_P(Desktop, RefusedKeyTest,
                         ::testing::Combine(::testing::ValuesIn(kRefusedKeys),
                                            ::testing::Values(Ending::Cancelar, Ending::Salvar,
                                                              Ending::StopRequest)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    nameOf(std::get<1>(info.param));
                         });

} // namespace
} // namespace tavrel
