// Storing and closing through the window: "Salvar", "Cancelar", the close box,
// and a settings file that cannot be written.
#include "platform/inifile.h"
#include "support/named_cases.h"
#include "support/window_harness.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrel {
namespace {

using testing::PrintTo;
using testing::settingsText;
using testing::WindowUnderTest;

// Clears the box with Ctrl+A and Backspace before typing, so the text replaces what the box held
// rather than being added to it. Focus is set first so that the box can be left later, which the
// close tests rely on.
void typeInto(QLineEdit* edit, const QString& typed) {
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
}

// The events are processed after the click so that anything the button posts to the queue has run
// before the test checks the window, the file or the boxes.
void click(WindowUnderTest& window, const char* button) {
    QTest::mouseClick(window.control<QPushButton>(button), Qt::LeftButton);
    QCoreApplication::processEvents();
}

// Reads ERP.INI from disk again on each call, so the result is what was actually written, not what
// the form holds. A missing key gives "<absent>", which keeps it apart from a key stored with an
// empty value.
std::string stored(WindowUnderTest& window, const char* key) {
    return IniFile(window.settingsPath()).load().read("TAVREL", key).value_or("<absent>");
}

// A full [TAVREL] section with every key the window shows, HOST and SENHA empty. Several tests
// compare the file to it byte for byte to prove that nothing was written.
const std::string kSettings = settingsText({{"HOST", ""},
                                            {"BANCO", "erp"},
                                            {"PORTA", "3306"},
                                            {"USUARIO", "oper"},
                                            {"SENHA", ""},
                                            {"EMPRESA", "1"},
                                            {"USUARIO_COMISSAO", "37"},
                                            {"DATABASE", "15/03/2024"},
                                            {"TIPOMOVIMENTO", "0"}});

// The first save is checked byte for byte: the leading comment and the foreign [OUTRA] section
// survive, the keys keep their order, and only HOST and EMPRESA change. The second save checks
// that a later save keeps the earlier edit.
TEST(Salvar, WritesTheFieldsAndKeepsTheWindowTwice) {
    WindowUnderTest window("; the ERP's own comment\n" + kSettings + "[OUTRA]\nX=1\n");
    window.showAsTheProgramDoes();

    typeInto(window.control<QLineEdit>("host"), QStringLiteral("db.loja.local"));
    typeInto(window.control<QLineEdit>("empresa"), QStringLiteral("12"));
    // Button2 is the button this test calls "Salvar".
    click(window, "Button2");
    EXPECT_EQ(window.settingsFile(), "; the ERP's own comment\n"
                                     "[TAVREL]\n"
                                     "HOST=db.loja.local\n"
                                     "BANCO=erp\n"
                                     "PORTA=3306\n"
                                     "USUARIO=oper\n"
                                     "SENHA=\n"
                                     "EMPRESA=12\n"
                                     "USUARIO_COMISSAO=37\n"
                                     "DATABASE=15/03/2024\n"
                                     "TIPOMOVIMENTO=0\n"
                                     "[OUTRA]\n"
                                     "X=1\n");
    // "Salvar" stores the fields without closing: the window stays and no end is requested.
    EXPECT_TRUE(window.form().isVisible());
    EXPECT_FALSE(window.form().endRequested());

    // Typed "Nova" is expected back as "nova", so the text of this box is stored in lower case.
    typeInto(window.control<QLineEdit>("Edit2"), QStringLiteral("Nova"));
    typeInto(window.control<QLineEdit>("tipomovimento"), QStringLiteral("3"));
    click(window, "Button2");
    EXPECT_EQ(stored(window, "SENHA"), "nova");
    EXPECT_EQ(stored(window, "TIPOMOVIMENTO"), "3");
    // HOST was not touched after the first save, yet it is still there after the second.
    EXPECT_EQ(stored(window, "HOST"), "db.loja.local");
    EXPECT_TRUE(window.form().isVisible());
    EXPECT_FALSE(window.form().endRequested());
    EXPECT_TRUE(window.boxes().errors.empty());
}

// The ways of closing the window that the user has.
enum class CloseBy { Cancelar, CloseBox };

// Both ways end in a processed event queue, so the caller sees the state after the close has been
// handled.
void closeBy(WindowUnderTest& window, CloseBy how) {
    if (how == CloseBy::Cancelar) {
        // Button1 is the button this test calls "Cancelar".
        click(window, "Button1");
    } else {
        // What the title bar's close box and Alt+F4 do: a close request to the window.
        window.form().windowHandle()->close();
        QCoreApplication::processEvents();
    }
}

// Serves both as the test-name suffix, which gtest requires to be letters, digits or underscores,
// and as the printed form of the value.
std::string nameOf(CloseBy how) {
    return how == CloseBy::Cancelar ? "Cancelar" : "CloseBox";
}
// Found by gtest through argument-dependent lookup, so failure messages show "Cancelar" or
// "CloseBox" instead of the enum's raw bytes.
void PrintTo(CloseBy how, std::ostream* os) {
    *os << nameOf(how);
}

class CloseTest : public ::testing::TestWithParam<CloseBy> {};

// "Cancelar" here stores the edits just as the close box does; both also hide the window and
// request the end.
TEST_P(CloseTest, WritesTheEditedFieldsAndEndsTheProgram) {
    WindowUnderTest window(kSettings);
    window.showAsTheProgramDoes();
    typeInto(window.control<QLineEdit>("host"), QStringLiteral("servidor"));
    // Edit1 holds USUARIO: typed "GERENTE" is expected stored as "gerente".
    typeInto(window.control<QLineEdit>("Edit1"), QStringLiteral("GERENTE"));
    // The "usuario" box is tied to USUARIO_COMISSAO: a typed 0 is expected stored as an empty
    // value.
    typeInto(window.control<QLineEdit>("usuario"), QStringLiteral("0"));
    // Only digits are typed; the stored value carries slashes, so the box's mask puts them in.
    typeInto(window.control<QLineEdit>("DateEdit1"), QStringLiteral("01042024"));
    typeInto(window.control<QLineEdit>("banco"), QStringLiteral("erp2"));

    closeBy(window, GetParam());

    EXPECT_EQ(stored(window, "HOST"), "servidor");
    EXPECT_EQ(stored(window, "USUARIO"), "gerente");
    EXPECT_EQ(stored(window, "USUARIO_COMISSAO"), "");
    EXPECT_EQ(stored(window, "DATABASE"), "01/04/2024");
    EXPECT_EQ(stored(window, "BANCO"), "erp2");
    EXPECT_TRUE(window.form().endRequested());
    EXPECT_FALSE(window.form().isVisible());
    EXPECT_TRUE(window.boxes().errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Window, CloseTest, ::testing::Values(CloseBy::Cancelar, CloseBy::CloseBox),
                         [](const auto& info) { return nameOf(info.param); });

// A text still being typed when the window is closed: the box is left first,
// its refusal reported, and the value it held stored; the close never fails.
struct TypedAtClose {
    // Suffix of the generated test name.
    const char* name;
    // Object name of the box the text is typed into.
    const char* box;
    const char* typed;
    const char* key;
    // Expected value of the key after the close. Where the text is refused, this is the kSettings
    // value, so a refusal keeps what was loaded.
    const char* storedValue;
    // The single error box expected, or nullptr for no box at all.
    const char* error; // or nullptr
};

class TypedAtCloseTest : public ::testing::TestWithParam<std::tuple<TypedAtClose, CloseBy>> {};

// Each case runs with both ways of closing, so a refused value never stops the close: the end is
// requested in every case.
TEST_P(TypedAtCloseTest, TheBoxIsLeftBeforeTheSave) {
    const auto& [c, how] = GetParam();
    WindowUnderTest window(kSettings);
    window.showAsTheProgramDoes();
    auto* edit = window.control<QLineEdit>(c.box);
    typeInto(edit, QString::fromUtf8(c.typed));
    // Only the close-box path asserts that focus is still in the box, since clicking Button1 can
    // itself move focus away. This proves that the close request, not a focus change, makes the
    // box be left.
    if (how == CloseBy::CloseBox) {
        ASSERT_EQ(QApplication::focusWidget(), edit); // still being typed in
    }

    closeBy(window, how);

    // The value is checked in the file after the close, so the box's check ran before the save,
    // not after it.
    EXPECT_EQ(stored(window, c.key), c.storedValue);
    EXPECT_TRUE(window.form().endRequested());
    if (c.error != nullptr) {
        EXPECT_EQ(window.boxes().errors, std::vector<std::string>{c.error});
    } else {
        EXPECT_TRUE(window.boxes().errors.empty());
    }
}

// The integer cases sit on the 32-bit bounds: 2147483647 is kept, while one above the maximum and
// one below the minimum -2147483648 are refused. The date cases show that the refusal quotes the
// masked text, blanks included. With only four digits, the year part is four spaces.
INSTANTIATE_TEST_SUITE_P(
    Window, TypedAtCloseTest,
    ::testing::Combine(
        ::testing::Values(
            TypedAtClose{"wholeNumberTooLarge", "tipomovimento", "99999999999", "TIPOMOVIMENTO",
                         "0", "'99999999999' is not a valid integer value"},
            TypedAtClose{"wholeNumberTooSmall", "tipomovimento", "-2147483649", "TIPOMOVIMENTO",
                         "0", "'-2147483649' is not a valid integer value"},
            TypedAtClose{"wholeNumberLargest", "tipomovimento", "2147483647", "TIPOMOVIMENTO",
                         "2147483647", nullptr},
            TypedAtClose{"companyTooLarge", "empresa", "2147483648", "EMPRESA", "1",
                         "'2147483648' is not a valid integer value"},
            TypedAtClose{"impossibleDay", "DateEdit1", "31022024", "DATABASE", "15/03/2024",
                         "'31/02/2024' is not a valid date"},
            TypedAtClose{"partialDay", "DateEdit1", "1504", "DATABASE", "15/03/2024",
                         "'15/04/    ' is not a valid date"},
            TypedAtClose{"realDay", "DateEdit1", "29022024", "DATABASE", "29/02/2024", nullptr}),
        ::testing::Values(CloseBy::Cancelar, CloseBy::CloseBox)),
    [](const auto& info) {
        // Joins the case name and the close way, e.g. "wholeNumberLargest_CloseBox".
        return std::string(std::get<0>(info.param).name) + "_" + nameOf(std::get<1>(info.param));
    });

enum class Action { Salvar, Cancelar, CloseBox };

std::string nameOf(Action action) {
    switch (action) {
    case Action::Salvar:
        return "Salvar";
    case Action::Cancelar:
        return "Cancelar";
    case Action::CloseBox:
        return "CloseBox";
    }
    // Reached only for a value outside the three enumerators.
    return {};
}
void PrintTo(Action action, std::ostream* os) {
    *os << nameOf(action);
}

// What keeps ERP.INI from being written: the file's own protection, or a
// folder that takes no new file (the save writes a new file beside the old).
enum class Protect { File, Folder };

std::string nameOf(Protect what) {
    return what == Protect::File ? "File" : "Folder";
}
void PrintTo(Protect what, std::ostream* os) {
    *os << nameOf(what);
}

// The folder of the window's ERP.INI made read-only for as long as it lives:
// bound read-only onto itself in a mount namespace of this test process, or,
// for a user without that right, by its permissions.
class ReadOnlyFolder {
public:
    // The private namespace is made once per process, kept in a static, and reused by later
    // instances. unshare moves this whole process into its own mount namespace. The recursive
    // MS_PRIVATE keeps the bind mounts below from reaching the rest of the system. The folder is
    // bound onto itself and then remounted read-only, since a bind mount's read-only flag is set
    // by a remount. Without that right, a non-root user falls back to mode 0555. For root without
    // the right, nothing is protected and the test skips.
    explicit ReadOnlyFolder(std::string folder) : folder_(std::move(folder)) {
        static const bool privateNamespace =
            ::unshare(CLONE_NEWNS) == 0 &&
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        if (privateNamespace &&
            ::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) == 0) {
            bound_ = true;
            protected_ = ::mount(nullptr, folder_.c_str(), nullptr,
                                 MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
            reason_ = "Read-only file system";
        } else if (::geteuid() != 0) {
            protected_ = ::chmod(folder_.c_str(), 0555) == 0;
            reason_ = "Permission denied";
        }
    }
    // A detached unmount removes the bind even while the folder is still in use. The chmod path
    // sets 0755 whatever the folder's mode was before.
    ~ReadOnlyFolder() {
        if (bound_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        } else if (protected_) {
            ::chmod(folder_.c_str(), 0755);
        }
    }
    // A copy would undo the same protection twice when both objects are destroyed.
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool isProtected() const { return protected_; }
    const std::string& reason() const { return reason_; }

private:
    std::string folder_;
    // Set once the bind exists, even if the read-only remount then failed, so the destructor still
    // removes the bind.
    bool bound_ = false;
    bool protected_ = false;
    // The text a close is expected to append to the failure box for this kind of protection.
    std::string reason_;
};

// Keeps everything before the last '/', e.g. "/tmp/x/ERP.INI" gives "/tmp/x". A path without '/'
// comes back whole, since rfind gives npos.
std::string folderOf(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

class WriteProtectedTest : public ::testing::TestWithParam<std::tuple<Protect, Action>> {};

// "Salvar" reports the failure and the window stays; every close reports it
// and ends the window all the same. The box names the file, and at a close
// the reason.
TEST_P(WriteProtectedTest, TheFailureIsReportedAndOnlySalvarKeepsTheWindow) {
    const auto [what, action] = GetParam();
    WindowUnderTest window(kSettings);
    // Declared after window, so it is destroyed first and the folder is writable again before the
    // window object goes away.
    std::optional<ReadOnlyFolder> folder;
    // The reason expected when the file's own mode bits protect it.
    std::string reason = "the file is write-protected";
    if (what == Protect::File) {
        ASSERT_EQ(::chmod(window.settingsPath().c_str(), 0444), 0);
    } else {
        folder.emplace(folderOf(window.settingsPath()));
        if (!folder->isProtected()) {
            GTEST_SKIP() << "root without the right to mount: no way to make a folder read-only";
        }
        reason = folder->reason();
    }
    // Protection is in place before the window is shown, so any write the window makes meets it.
    window.showAsTheProgramDoes();
    typeInto(window.control<QLineEdit>("host"), QStringLiteral("outro"));

    switch (action) {
    case Action::Salvar:
        click(window, "Button2");
        break;
    case Action::Cancelar:
        closeBy(window, CloseBy::Cancelar);
        break;
    case Action::CloseBox:
        closeBy(window, CloseBy::CloseBox);
        break;
    }

    // "Salvar" says what it always said; a close, the last word, adds the reason.
    const std::string unable = "Unable to write to " + window.settingsPath();
    // The expected box has the path in both cases. Only a close adds ": " and the reason.
    EXPECT_EQ(window.boxes().errors,
              std::vector<std::string>{action == Action::Salvar ? unable : unable + ": " + reason});
    // A failed save or close leaves the file exactly as it was, with no partial write.
    EXPECT_EQ(window.settingsFile(), kSettings);
    const bool closes = action != Action::Salvar;
    EXPECT_EQ(window.form().isVisible(), !closes);
    EXPECT_EQ(window.form().endRequested(), closes);
    // The fields are checked through the form and not through a control lookup, after the window
    // has closed.
    EXPECT_EQ(window.form().fields().host.text(), "outro"); // the fields stay as they were
}

INSTANTIATE_TEST_SUITE_P(Window, WriteProtectedTest,
                         ::testing::Combine(::testing::Values(Protect::File, Protect::Folder),
                                            ::testing::Values(Action::Salvar, Action::Cancelar,
                                                              Action::CloseBox)),
                         [](const auto& info) {
                             // E.g. "Folder_CloseBox".
                             return nameOf(std::get<0>(info.param)) + "_" +
                                    nameOf(std::get<1>(info.param));
                         });

TEST(Creation, WithoutASettingsFileTheWindowShowsTheDefaultsAndCloseCreatesTheFile) {
    // std::nullopt means no settings file exists, so the window starts from its defaults.
    WindowUnderTest window(std::nullopt);
    window.showAsTheProgramDoes();
    EXPECT_EQ(window.control<QLineEdit>("banco")->text(), QStringLiteral("ERP"));
    EXPECT_EQ(window.control<QLineEdit>("porta")->text(), QStringLiteral("3306"));
    EXPECT_EQ(window.control<QLineEdit>("Edit1")->text(), QStringLiteral("oper"));
    // The numeric boxes are read through displayText, the text as the box shows it.
    EXPECT_EQ(window.control<QLineEdit>("empresa")->displayText(), QStringLiteral("1"));
    EXPECT_EQ(window.control<QLineEdit>("usuario")->displayText(), QStringLiteral("0"));
    EXPECT_EQ(window.control<QLineEdit>("tipomovimento")->displayText(), QStringLiteral("0"));
    // The empty date mask is shown with its slashes and blanks, and it is written to the file the
    // same way.
    EXPECT_EQ(window.control<QLineEdit>("DateEdit1")->displayText(), QStringLiteral("  /  /    "));
    EXPECT_TRUE(window.boxes().errors.empty());

    // Closing with no file creates one holding only [TAVREL] and the defaults.
    closeBy(window, CloseBy::Cancelar);
    EXPECT_EQ(window.settingsFile(), "[TAVREL]\n"
                                     "HOST=\n"
                                     "BANCO=ERP\n"
                                     "PORTA=3306\n"
                                     "USUARIO=oper\n"
                                     "SENHA=\n"
                                     "EMPRESA=1\n"
                                     "USUARIO_COMISSAO=\n"
                                     "DATABASE=  /  /    \n"
                                     "TIPOMOVIMENTO=0\n");
}

// Every refused key is listed in a single box, one line each in the order of the file. HOST and
// BANCO are accepted, and the window is not shown.
TEST(Creation, RefusedSettingsAreReportedInOneErrorBoxBeforeTheWindowIsShown) {
    WindowUnderTest window(settingsText({{"HOST", "db"},
                                         {"BANCO", "loja"},
                                         {"PORTA", "abc"},
                                         {"EMPRESA", "1,5"},
                                         {"USUARIO_COMISSAO", "1x"},
                                         {"DATABASE", "2026-10-17"},
                                         {"TIPOMOVIMENTO", "2x"}}));
    EXPECT_EQ(window.boxes().errors,
              std::vector<std::string>{
                  "PORTA: 'abc' is not a port number from 1 to 65535, or 0 for the client "
                  "library's default\n"
                  "EMPRESA: '1,5' is not a whole number from -2147483648 to 2147483647\n"
                  "USUARIO_COMISSAO: '1x' is not a whole number from -2147483648 to 2147483647\n"
                  "DATABASE: '2026-10-17' is not a day as dd/mm/yyyy, or nothing for the current "
                  "month\n"
                  "TIPOMOVIMENTO: '2x' is not a whole number from -2147483648 to 2147483647"});
    EXPECT_FALSE(window.form().isVisible());
    EXPECT_TRUE(window.form().settingsRejected());

    // Showing the window afterwards adds no second box and starts no run. The stage is
    // BadSettings, and the end is not requested.
    window.showAsTheProgramDoes();
    EXPECT_EQ(window.boxes().errors.size(), 1u);
    EXPECT_EQ(window.form().run(), nullptr);
    EXPECT_EQ(window.form().outcome().stage, RunStage::BadSettings);
    EXPECT_EQ(window.control<QLineEdit>("banco")->text(), QStringLiteral("loja"));
    // The port box keeps the refused text as it was, while the numeric boxes show numbers instead
    // of the refused text.
    EXPECT_EQ(window.control<QLineEdit>("porta")->text(), QStringLiteral("abc"));
    EXPECT_EQ(window.control<QLineEdit>("empresa")->displayText(), QStringLiteral("1"));
    EXPECT_EQ(window.control<QLineEdit>("usuario")->displayText(), QStringLiteral("37"));
    EXPECT_EQ(window.form().fields().day.text(), "  /  /    ");
    EXPECT_EQ(window.control<QLineEdit>("tipomovimento")->displayText(), QStringLiteral("1"));
    EXPECT_FALSE(window.form().endRequested());
}

// ERP.INI as the ERP's tools write it, in Windows-1252: a typed character
// that it cannot hold is refused when its box is left, and the box goes back
// to what it held; the rest is saved in the file's own bytes, the other
// sections untouched.
TEST(Salvar, KeepsAWindows1252FileSoAndRefusesWhatItCannotHold) {
    // The literal is split after the escape because 'a' is a hex digit: in one piece, the \x
    // escape would take it in.
    const std::string erp = "[ERP]\nNOME=Pe\xE7"
                            "as\n";
    // BANCO holds a byte above 0x7F, which the window must read as Windows-1252.
    WindowUnderTest window(erp + settingsText({{"HOST", ""}, {"BANCO", "erp\xC7"}}));
    window.showAsTheProgramDoes();
    auto* banco = window.control<QLineEdit>("banco");
    // The box shows that byte as its UTF-8 form, so the file was decoded from Windows-1252.
    EXPECT_EQ(banco->text(), QString::fromUtf8("erp\xC3\x87"));

    // Keys beyond Latin-1, as a Greek keyboard sends them.
    typeInto(banco, QString());
    for (const char* letter : {"\xCE\xA3", "\xCE\x91"}) {
        // Key_unknown with a text delivers the characters as typed text, without any keyboard
        // layout.
        QTest::sendKeyEvent(QTest::Click, banco, Qt::Key_unknown, QString::fromUtf8(letter),
                            Qt::NoModifier);
    }
    EXPECT_EQ(banco->text(), QString::fromUtf8("\xCE\xA3\xCE\x91"));
    // Tab leaves the box, and that is when the characters are checked.
    QTest::keyClick(banco, Qt::Key_Tab);
    QCoreApplication::processEvents();
    // The box names only the first character that cannot be held.
    EXPECT_EQ(window.boxes().errors,
              std::vector<std::string>{"The character '\xCE\xA3' cannot be stored in ERP.INI, "
                                       "which is written in Windows-1252"});
    // The box goes back to what it held when it was entered, not to an empty text.
    EXPECT_EQ(banco->text(), QString::fromUtf8("erp\xC3\x87"));

    typeInto(banco, QStringLiteral("loja"));
    // Both characters are expected in the file as the single Windows-1252 bytes checked below.
    for (const char* letter : {"\xC3\xA9", "\xE2\x82\xAC"}) {
        QTest::sendKeyEvent(QTest::Click, banco, Qt::Key_unknown, QString::fromUtf8(letter),
                            Qt::NoModifier);
    }
    click(window, "Button2");
    // The save raises no new box: the count is still the one from the refusal.
    EXPECT_EQ(window.boxes().errors.size(), 1u);
    const std::string saved = window.settingsFile();
    // The [ERP] section is compared as bytes, so its own Windows-1252 character was written back
    // unchanged.
    EXPECT_EQ(saved.substr(0, erp.size()), erp);
    EXPECT_NE(saved.find("\nBANCO=loja\xE9\x80\n"), std::string::npos) << saved;
}

// The defaults are shown in the settings' place; the run does not start.
TEST(Creation, AnUnreadableSettingsFileIsReportedAndStartsNoRun) {
    const testing::TempDir dir;
    const std::string path = dir.file("ERP.INI");
    // A directory in the place of ERP.INI makes the read fail.
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    testing::RecordingMessageBoxes boxes;
    // The form is built without the harness, so the boxes and the path are the test's own.
    TForm_Tavrel form(path, boxes);
    EXPECT_EQ(boxes.errors,
              std::vector<std::string>{"Unable to read " + path + ": Is a directory"});
    form.showMainWindow();
    EXPECT_EQ(form.run(), nullptr);
    EXPECT_EQ(form.outcome().stage, RunStage::BadSettings);
    // The database box shows the default "ERP" instead of anything from the file.
    EXPECT_EQ(form.fields().database.text(), "ERP");
    // An unreadable file does not end the program; the window stays and waits.
    EXPECT_FALSE(form.endRequested());
}

} // namespace
} // namespace tavrel
