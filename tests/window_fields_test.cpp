// The window's edits and the field models behind them agree: what is typed
// reaches the model under the model's rules, and what the model holds is shown.
#include "support/named_cases.h"
#include "support/window_harness.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace tavrel {
namespace {

using testing::PrintTo;
using testing::settingsText;
using testing::WindowUnderTest;

// displayText is what the box draws: asterisks for a password, and for a numeric box the text
// while it has the focus or the number without it.
std::string shown(QLineEdit* edit) {
    return edit->displayText().toStdString();
}

// Replaces the edit's text by typing, as a user would.
void typeInto(QLineEdit* edit, const QString& typed) {
    // Mouse focus, unlike Tab focus, does not make QLineEdit select its text, so the explicit
    // Ctrl+A decides what Backspace deletes. Having the focus also makes a numeric box show its
    // editing text while typing.
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
}

// Leaves the edit the way the keyboard does.
void leave(QLineEdit* edit) {
    // Tab moves the focus out, which is when the numeric and date boxes check what was typed.
    QTest::keyClick(edit, Qt::Key_Tab);
    QCoreApplication::processEvents(); // lets a queued error box come
}

// Lowering happens as each key arrives, so both the edit and the model hold the lowered text right
// after typing, without leaving the box.
TEST(TextBoxes, TypedCapitalsBecomeLowerCaseInTheUserAndPasswordBoxes) {
    WindowUnderTest window(settingsText({{"HOST", ""}}));
    window.showAsTheProgramDoes();
    WindowFields& fields = window.form().fields();

    auto* user = window.control<QLineEdit>("Edit1");
    typeInto(user, QStringLiteral("Admin_ERP"));
    EXPECT_EQ(user->text(), QStringLiteral("admin_erp"));
    EXPECT_EQ(fields.user.text(), "admin_erp");

    auto* password = window.control<QLineEdit>("Edit2");
    typeInto(password, QStringLiteral("SeNhA9"));
    EXPECT_EQ(password->text(), QStringLiteral("senha9"));
    EXPECT_EQ(fields.password.text(), "senha9");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // Six typed characters give six echo characters, while the model keeps the clear text.
    EXPECT_EQ(shown(password), "******");

    // The other boxes keep what is typed.
    auto* database = window.control<QLineEdit>("banco");
    typeInto(database, QStringLiteral("ERP_Loja"));
    EXPECT_EQ(fields.database.text(), "ERP_Loja");
    EXPECT_EQ(shown(database), "ERP_Loja");
}

TEST(TextBoxes, CapitalsLoadedOrSetShowInLowerCase) {
    WindowUnderTest window(settingsText({{"HOST", ""}, {"USUARIO", "OPER"}, {"SENHA", "XyZ"}}));
    // Values read at start and text set on the model are lowered too, in the user and password
    // boxes only: the host box keeps its capital.
    EXPECT_EQ(window.control<QLineEdit>("Edit1")->text(), QStringLiteral("oper"));
    EXPECT_EQ(window.control<QLineEdit>("Edit2")->text(), QStringLiteral("xyz"));
    window.form().fields().user.setText("ÁRVORE");
    EXPECT_EQ(window.control<QLineEdit>("Edit1")->text(), QStringLiteral("árvore"));
    window.form().fields().host.setText("Servidor");
    EXPECT_EQ(window.control<QLineEdit>("host")->text(), QStringLiteral("Servidor"));
}

TEST(TextBoxes, ACapitalTypedInTheMiddleKeepsTheCaretWhereItWas) {
    WindowUnderTest window(settingsText({{"HOST", ""}}));
    window.showAsTheProgramDoes();
    auto* user = window.control<QLineEdit>("Edit1");
    typeInto(user, QStringLiteral("ac"));
    QTest::keyClick(user, Qt::Key_Left);
    QTest::keyClicks(user, QStringLiteral("B"));
    EXPECT_EQ(user->text(), QStringLiteral("abc"));
    // Typing "ac" leaves the caret at 2, and Left puts it at 1. The B is lowered and inserted
    // there, and the caret ends right after it at 2 rather than at the end of the text.
    EXPECT_EQ(user->cursorPosition(), 2);
}

// Types each character as a key of its own, whatever its script.
void typeCharacters(QWidget* edit, const QString& typed) {
    for (const QChar c : typed) {
        // With Qt::Key_unknown the character reaches the edit only as the event's text, so the
        // lowering must work from that text and not from a key code.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

TEST(TextBoxes, CapitalsOfEveryScriptAreLoweredWhereTheCaretIs) {
    WindowUnderTest window(settingsText({{"HOST", ""}}));
    window.showAsTheProgramDoes();
    auto* user = window.control<QLineEdit>("Edit1");
    typeInto(user, QString());
    // Each character is lowered on its own and one for one: İ becomes a plain i, and the text
    // keeps its 16 characters, which keeps the caret arithmetic below exact.
    typeCharacters(user, QStringLiteral("ÇÃO_İ_ΣΑ_ДБ_ẞ_ǄŸ"));
    EXPECT_EQ(user->text(), QStringLiteral("ção_i_σα_дб_ß_ǆÿ"));
    EXPECT_EQ(window.form().fields().user.text(), "ção_i_σα_дб_ß_ǆÿ");

    // From the end, at 16, four Left keys bring the caret to 12, just before ß. The two capitals
    // go in there lowered, and the caret ends at 14.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(user, Qt::Key_Left);
    }
    typeCharacters(user, QStringLiteral("ȺΣ"));
    EXPECT_EQ(user->text(), QStringLiteral("ção_i_σα_дб_ⱥσß_ǆÿ"));
    EXPECT_EQ(user->cursorPosition(), 14);
}

// One row per typed text. The company box starts at 5 from EMPRESA, and a rejected text falls back
// to that value.
struct NumericCase {
    const char* name;
    const char* typed;
    const char* text;    // the model's text once the box is left
    const char* display; // what the box shows without the focus
    const char* error;   // the error box, or nullptr
};

class NumericBoxTest : public ::testing::TestWithParam<NumericCase> {};

TEST_P(NumericBoxTest, TheEditAndTheModelAgree) {
    const NumericCase& c = GetParam();
    WindowUnderTest window(settingsText({{"HOST", ""}, {"EMPRESA", "5"}}));
    window.showAsTheProgramDoes();
    NumericBox& model = window.form().fields().company;
    auto* edit = window.control<QLineEdit>("empresa");
    EXPECT_EQ(shown(edit), "5");

    typeInto(edit, QString::fromUtf8(c.typed));
    // While the box has the focus it shows, and the model holds, the text as typed.
    EXPECT_EQ(shown(edit), c.typed);
    EXPECT_EQ(model.text(), c.typed);

    // Leaving is what parses the text; the model and the drawn text may now differ, as with zero.
    leave(edit);
    EXPECT_NE(QApplication::focusWidget(), edit);
    EXPECT_EQ(model.text(), c.text);
    EXPECT_EQ(model.displayText(), c.display);
    EXPECT_EQ(shown(edit), c.display);
    if (c.error != nullptr) {
        EXPECT_EQ(window.boxes().errors, std::vector<std::string>{c.error});
    } else {
        EXPECT_TRUE(window.boxes().errors.empty());
    }

    // Back in the box, its text is shown again.
    edit->setFocus(Qt::TabFocusReason);
    // With the focus back, the box shows the model's text, so a zero is empty here though it
    // showed 0 a moment before.
    EXPECT_EQ(shown(edit), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Window, NumericBoxTest,
    ::testing::Values(
        NumericCase{"number", "42", "42", "42", nullptr},
        NumericCase{"zero", "0", "", "0", nullptr}, NumericCase{"empty", "", "", "0", nullptr},
        NumericCase{"negative", "-7", "-7", "-7", nullptr},
        NumericCase{"blanks", " 12 ", "12", "12", nullptr},
        NumericCase{"fraction", "2.5", "3", "3", nullptr},
        NumericCase{"letters", "abc", "5", "5", "'abc' is not a valid floating point value"},
        // The whole-number range, at and past its ends.
        NumericCase{"largest", "2147483647", "2147483647", "2147483647", nullptr},
        NumericCase{"smallest", "-2147483648", "-2147483648", "-2147483648", nullptr},
        NumericCase{"largestWithAFraction", "2147483647.4", "2147483647", "2147483647", nullptr},
        NumericCase{"smallestWithAFraction", "-2147483648.4", "-2147483648", "-2147483648",
                    nullptr},
        NumericCase{"pastTheLargest", "2147483648", "5", "5",
                    "'2147483648' is not a valid integer value"},
        NumericCase{"pastTheSmallest", "-2147483649", "5", "5",
                    "'-2147483649' is not a valid integer value"},
        NumericCase{"roundsPastTheLargest", "2147483647.5", "5", "5",
                    "'2147483647.5' is not a valid integer value"},
        NumericCase{"roundsPastTheSmallest", "-2147483648.5", "5", "5",
                    "'-2147483648.5' is not a valid integer value"},
        NumericCase{"elevenDigits", "99999999999", "5", "5",
                    "'99999999999' is not a valid integer value"},
        NumericCase{"exponent", "1e10", "5", "5", "'1e10' is not a valid integer value"}),
    testing::caseName);

TEST(NumericBoxes, ShowTheNumberWithoutFocusAndTheTextWithIt) {
    WindowUnderTest window(settingsText(
        {{"HOST", ""}, {"EMPRESA", "3"}, {"USUARIO_COMISSAO", "0"}, {"TIPOMOVIMENTO", "-2"}}));
    window.showAsTheProgramDoes();
    auto* user = window.control<QLineEdit>("usuario");
    // USUARIO_COMISSAO 0 loads as an empty text, drawn as 0 until the box gets the focus; a
    // negative value shows as it is.
    EXPECT_EQ(window.form().fields().commissionUser.text(), "");
    EXPECT_EQ(shown(user), "0");
    user->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(shown(user), "");
    EXPECT_EQ(shown(window.control<QLineEdit>("tipomovimento")), "-2");
    EXPECT_EQ(shown(window.control<QLineEdit>("empresa")), "3");

    // A number the program sets shows at once.
    window.form().fields().movementType.setAsInteger(9);
    EXPECT_EQ(shown(window.control<QLineEdit>("tipomovimento")), "9");
}

TEST(NumericBoxes, ARejectedTextIsReportedOnceTheFocusHasMoved) {
    WindowUnderTest window(settingsText({{"HOST", ""}, {"EMPRESA", "5"}}));
    window.showAsTheProgramDoes();
    auto* edit = window.control<QLineEdit>("empresa");
    typeInto(edit, QStringLiteral("x"));
    // Tab alone, without leave's processEvents: the focus has already reached usuario, but the
    // error box is queued and only appears once events are processed.
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(window.boxes().errors.empty());
    EXPECT_EQ(QApplication::focusWidget(), window.control<QWidget>("usuario"));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.boxes().errors,
              std::vector<std::string>{"'x' is not a valid floating point value"});
}

// One DATABASE value read at start, with shown as the expected mask text and day as the expected
// date.
struct DateCase {
    const char* stored; // DATABASE in ERP.INI
    const char* shown;
    CivilDate day; // {} for no date
};

// Names each generated test's parameter by its stored text, since this suite passes no name
// generator.
void PrintTo(const DateCase& c, std::ostream* os) {
    *os << "'" << c.stored << "'";
}

class DateBoxLoadTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateBoxLoadTest, ShowsTheLoadedDayInTheMasksForm) {
    const DateCase& c = GetParam();
    WindowUnderTest window(settingsText({{"HOST", ""}, {"DATABASE", c.stored}}));
    auto* edit = window.control<QLineEdit>("DateEdit1");
    const DateBox& model = window.form().fields().day;
    EXPECT_EQ(model.text(), c.shown);
    EXPECT_EQ(shown(edit), c.shown);
    // A zeroed CivilDate, year 0, stands for no date, whose model value is 0.0; otherwise the
    // model's double is decoded back to a day and compared.
    if (c.day.year == 0) {
        EXPECT_EQ(model.date(), 0.0);
    } else {
        EXPECT_EQ(decodeDate(model.date()), c.day);
    }
}

// Single digits are padded to two. An impossible day, a text that is not a date, an empty value
// and bare separators all load as the blank mask.
INSTANTIATE_TEST_SUITE_P(Window, DateBoxLoadTest,
                         ::testing::Values(DateCase{"15/03/2024", "15/03/2024", {2024, 3, 15}},
                                           DateCase{"1/2/2024", "01/02/2024", {2024, 2, 1}},
                                           DateCase{"31/02/2024", "  /  /    ", {}},
                                           DateCase{"abc", "  /  /    ", {}},
                                           DateCase{"", "  /  /    ", {}},
                                           DateCase{"/  /", "  /  /    ", {}}));

struct TypedDateCase {
    const char* name;
    const char* stored; // DATABASE in ERP.INI
    const char* typed;  // typed into the emptied mask
    const char* left;   // the box's text once it is left
    const char* error;  // the error box, or nullptr
    bool over = false;  // typed over the shown day instead, the caret at its start
};

class TypedDateTest : public ::testing::TestWithParam<TypedDateCase> {};

TEST_P(TypedDateTest, IsKeptOnlyWhenItNamesARealDayOrNone) {
    const TypedDateCase& c = GetParam();
    WindowUnderTest window(settingsText({{"HOST", ""}, {"DATABASE", c.stored}}));
    window.showAsTheProgramDoes();
    auto* edit = window.control<QLineEdit>("DateEdit1");
    const DateBox& model = window.form().fields().day;

    // Typing over: mouse focus leaves the text unselected and Home puts the caret at the start, so
    // each key replaces the mask character under the caret.
    if (c.over) {
        edit->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClicks(edit, QString::fromUtf8(c.typed));
    } else {
        typeInto(edit, QString::fromUtf8(c.typed));
    }
    leave(edit);

    EXPECT_NE(QApplication::focusWidget(), edit);
    EXPECT_EQ(model.text(), c.left);
    EXPECT_EQ(shown(edit), c.left);
    if (c.error != nullptr) {
        EXPECT_EQ(window.boxes().errors, std::vector<std::string>{c.error});
    } else {
        EXPECT_TRUE(window.boxes().errors.empty());
    }
}

// Typed digits fill the mask in order, skipping the slashes. On leaving, an emptied mask is kept
// as no date. An impossible day or a partly filled mask is reported with the mask's text, blanks
// included, and the box returns to the day it held before typing, or to the blank mask if it held
// none. Leap years follow the Gregorian rule: a century year is a leap year only when divisible by
// 400.
INSTANTIATE_TEST_SUITE_P(
    Window, TypedDateTest,
    ::testing::Values(
        TypedDateCase{"aDay", "15/03/2024", "01042024", "01/04/2024", nullptr},
        TypedDateCase{"leapDay", "15/03/2024", "29022024", "29/02/2024", nullptr},
        TypedDateCase{"leapDayOfACentury", "15/03/2024", "29022000", "29/02/2000", nullptr},
        TypedDateCase{"lastDayOfTheYear", "15/03/2024", "31122099", "31/12/2099", nullptr},
        TypedDateCase{"emptied", "15/03/2024", "", "  /  /    ", nullptr},
        TypedDateCase{"dayOfAShortMonth", "15/03/2024", "31022024", "15/03/2024",
                      "'31/02/2024' is not a valid date"},
        TypedDateCase{"leapDayOfACommonYear", "15/03/2024", "29022023", "15/03/2024",
                      "'29/02/2023' is not a valid date"},
        TypedDateCase{"leapDayOfACommonCentury", "15/03/2024", "29021900", "15/03/2024",
                      "'29/02/1900' is not a valid date"},
        TypedDateCase{"thirtyFirstOfApril", "15/03/2024", "31042024", "15/03/2024",
                      "'31/04/2024' is not a valid date"},
        TypedDateCase{"dayZero", "15/03/2024", "00032024", "15/03/2024",
                      "'00/03/2024' is not a valid date"},
        TypedDateCase{"monthThirteen", "15/03/2024", "15132024", "15/03/2024",
                      "'15/13/2024' is not a valid date"},
        TypedDateCase{"nines", "15/03/2024", "99999999", "15/03/2024",
                      "'99/99/9999' is not a valid date"},
        TypedDateCase{"zeros", "15/03/2024", "00000000", "15/03/2024",
                      "'00/00/0000' is not a valid date"},
        TypedDateCase{"dayAndMonth", "15/03/2024", "1503", "15/03/2024",
                      "'15/03/    ' is not a valid date"},
        TypedDateCase{"twoDigitYear", "15/03/2024", "150324", "15/03/2024",
                      "'15/03/24  ' is not a valid date"},
        TypedDateCase{"dayOnly", "15/03/2024", "7", "15/03/2024",
                      "'7 /  /    ' is not a valid date"},
        TypedDateCase{"backToTheEmptyBox", "", "31022024", "  /  /    ",
                      "'31/02/2024' is not a valid date"},
        TypedDateCase{"partialBackToTheEmptyBox", "", "1503", "  /  /    ",
                      "'15/03/    ' is not a valid date"},
        // A "/" after one digit completes its field, over a day or in the empty box.
        TypedDateCase{"separatorsOverADay", "10/01/2024", "2/1/2024", "02/01/2024", nullptr, true},
        TypedDateCase{"separatorsOverAnotherDay", "15/03/2024", "1/2/2024", "01/02/2024", nullptr,
                      true},
        TypedDateCase{"separatorsInTheEmptyBox", "10/01/2024", "2/1/2024", "02/01/2024", nullptr},
        TypedDateCase{"separatorAfterTwoDigits", "", "12/1/2024", "12/01/2024", nullptr},
        TypedDateCase{"separatorsImpossibleDay", "10/01/2024", "31/2/2024", "10/01/2024",
                      "'31/02/2024' is not a valid date", true},
        TypedDateCase{"separatorsShortYear", "", "2/1/24", "  /  /    ",
                      "'02/01/24  ' is not a valid date"}),
    testing::caseName);

TEST(DateBox, TheDayPickedInTheCalendarIsKeptWhenTheBoxIsLeft) {
    WindowUnderTest window(settingsText({{"HOST", ""}, {"DATABASE", "15/03/2024"}}));
    window.showAsTheProgramDoes();
    auto* edit = window.control<QLineEdit>("DateEdit1");
    // A partial day is left in the box before the calendar opens; picking a day replaces it, so
    // leaving raises no error for the partial text.
    typeInto(edit, QStringLiteral("3102")); // a partial text, then the calendar
    // F4 opens the calendar as a child of the edit, found below by its object name.
    QTest::keyClick(edit, Qt::Key_F4);
    auto* calendar = edit->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar));
    calendar->setSelectedDate(QDate(2024, 2, 29));
    QTest::keyClick(calendar->focusWidget(), Qt::Key_Return);
    // The pick reaches the model only after the queued events run.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.form().fields().day.text(), "29/02/2024");

    leave(edit);
    EXPECT_EQ(window.form().fields().day.text(), "29/02/2024");
    EXPECT_TRUE(window.boxes().errors.empty());
}

struct CalendarKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class CalendarKeyTest : public ::testing::TestWithParam<CalendarKey> {};

TEST_P(CalendarKeyTest, OpensTheCalendarAndEscapeClosesItUnchanged) {
    const CalendarKey& c = GetParam();
    WindowUnderTest window(settingsText({{"HOST", ""}, {"DATABASE", "15/03/2024"}}));
    window.showAsTheProgramDoes();
    auto* edit = window.control<QLineEdit>("DateEdit1");
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, c.key, c.modifiers);

    auto* calendar = edit->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar));
    // The calendar opens on the box's day.
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 15));
    QWidget* days = calendar->focusWidget();
    ASSERT_NE(days, nullptr);
    QTest::keyClick(days, Qt::Key_Down); // a week on, not picked
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 22));
    QTest::keyClick(days, Qt::Key_Escape);
    // The calendar is not gone the moment Escape is handled, so the test waits until the edit no
    // longer has it as a child.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return edit->findChild<QCalendarWidget*>(QStringLiteral("calendar")) == nullptr; }));

    // Escape leaves the day unchanged and closes only the calendar: the form stays visible and the
    // focus returns to the box.
    EXPECT_EQ(window.form().fields().day.text(), "15/03/2024");
    EXPECT_EQ(shown(edit), "15/03/2024");
    EXPECT_TRUE(window.form().isVisible());
    EXPECT_TRUE(window.boxes().errors.empty());
    EXPECT_EQ(QApplication::focusWidget(), edit); // back in the box
}

// Alt+Down and F4 are the two keys that open the calendar.
INSTANTIATE_TEST_SUITE_P(Window, CalendarKeyTest,
                         ::testing::Values(CalendarKey{"AltDown", Qt::Key_Down, Qt::AltModifier},
                                           CalendarKey{"F4", Qt::Key_F4, Qt::NoModifier}),
                         testing::caseName);

TEST(DateBox, TypedDigitsFillTheMaskAndReachTheModel) {
    WindowUnderTest window(settingsText({{"HOST", ""}}));
    window.showAsTheProgramDoes();
    auto* edit = window.control<QLineEdit>("DateEdit1");
    const DateBox& model = window.form().fields().day;
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, QStringLiteral("0102"));
    // After four digits the year is still blank, so the text is partial and the date stays 0.0
    // until the last digit arrives.
    EXPECT_EQ(shown(edit), "01/02/    ");
    EXPECT_EQ(model.text(), "01/02/    ");
    EXPECT_EQ(model.date(), 0.0);
    QTest::keyClicks(edit, QStringLiteral("2025"));
    EXPECT_EQ(model.text(), "01/02/2025");
    EXPECT_EQ(decodeDate(model.date()), (CivilDate{2025, 2, 1}));

    // Emptied again, it reads as the empty box.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A then Delete empties every position of the mask.
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(model.text(), "  /  /    ");
}

TEST(DateBox, TheCalendarPicksADay) {
    WindowUnderTest window(settingsText({{"HOST", ""}, {"DATABASE", "15/03/2024"}}));
    window.showAsTheProgramDoes();
    auto* edit = window.control<QLineEdit>("DateEdit1");
    auto* button = window.control<QToolButton>("calendarButton");
    // The button's centre, taken in the edit's coordinates and mapped to the form's, must fall
    // within the edit's rectangle, which puts the button inside the box.
    EXPECT_TRUE(
        edit->geometry().contains(edit->mapTo(&window.form(), button->geometry().center())));

    QTest::mouseClick(button, Qt::LeftButton);
    auto* calendar = edit->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar));
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 15)); // opens on the box's day

    calendar->setSelectedDate(QDate(2024, 12, 25));
    QWidget* days = calendar->focusWidget();
    ASSERT_NE(days, nullptr);
    QTest::keyClick(days, Qt::Key_Return);
    // Return picks the selected day; the events it queues are processed before the model is read.
    QCoreApplication::processEvents();

    const DateBox& model = window.form().fields().day;
    EXPECT_EQ(model.text(), "25/12/2024");
    EXPECT_EQ(shown(edit), "25/12/2024");
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return edit->findChild<QCalendarWidget*>(QStringLiteral("calendar")) == nullptr;
    })); // the calendar closed and went away
}

TEST(DateBox, TheCalendarOfAnEmptyBoxOpensOnToday) {
    WindowUnderTest window(settingsText({{"HOST", ""}}));
    window.showAsTheProgramDoes();
    auto* edit = window.control<QLineEdit>("DateEdit1");
    QTest::mouseClick(window.control<QToolButton>("calendarButton"), Qt::LeftButton);
    auto* calendar = edit->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
    ASSERT_NE(calendar, nullptr);
    // With no day in the box the calendar opens on today, and closing it without a pick leaves the
    // box blank.
    EXPECT_EQ(calendar->selectedDate(), QDate::currentDate());
    calendar->close();
    EXPECT_EQ(window.form().fields().day.text(), "  /  /    ");
}

// shownValue and shownMaximum are what the QProgressBar reports after the model's position and
// maximum are set.
struct ProgressCase {
    int position;
    int maximum;
    int shownValue;
    int shownMaximum;
};

TEST(ProgressBar, FollowsItsModel) {
    WindowUnderTest window(settingsText({{"HOST", ""}}));
    auto* bar = window.control<QProgressBar>("ProgressBar1");
    ProgressBar& model = window.form().fields().progress;
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(bar->isTextVisible());
    // Each round sets the position, then the maximum, and reads the bar after both.
    const ProgressCase cases[] = {
        {0, 3, 0, 3},
        {1, 3, 1, 3},
        {3, 3, 3, 3},
        {0, 0, 0, 1}, // no orders: an empty bar, not Qt's busy indicator
    };
    for (const ProgressCase& c : cases) {
        model.setPosition(c.position);
        model.setMaximum(c.maximum);
        EXPECT_EQ(bar->value(), c.shownValue) << c.position << "/" << c.maximum;
        EXPECT_EQ(bar->maximum(), c.shownMaximum) << c.position << "/" << c.maximum;
        // The bar's minimum stays 0 whatever the maximum, including the maximum 0 that shows as 1.
        EXPECT_EQ(bar->minimum(), 0);
    }
}

} // namespace
} // namespace tavrel
