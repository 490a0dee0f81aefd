// The pieces the window stands on: the modal boxes as the user sees them, how
// a failure leaving an event handler is reported, and where the window goes.
#include "app/desktop.h"
#include "app/failure_report.h"
#include "app/message_boxes.h"
#include "app/popup_place.h"
#include "app/run_report.h"
#include "app/run_scope.h"
#include "platform/exception.h"
#include "support/named_cases.h"
#include "support/window_harness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tavrel {
namespace {

using testing::PrintTo;
using testing::RecordingMessageBoxes;

// Holds what seeAndDismiss read off the box while it was up. When no message box was found, the
// defaults stand (empty texts, NoIcon, not modal, no buttons), so the expectations on them fail
// rather than pass.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool modal = false;
};

// Shows a box, looks at it once it is up, and dismisses it with its OK button.
template <typename Show> SeenBox seeAndDismiss(Show show) {
    SeenBox seen;
    // Queued with a zero delay, this runs from the event loop only while show() keeps the box up,
    // so it relies on show() not returning until the OK click below closes the box.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.modal = box->isModal();
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons << button->text();
        }
        // Clicking OK ends the modal box, which lets show() return with seen already filled.
        box->button(QMessageBox::Ok)->click();
    });
    show();
    return seen;
}

TEST(ModalMessageBoxes, TheErrorBoxHasTheTitleAStopIconAndOneOkButton) {
    ModalMessageBoxes boxes;
    const SeenBox seen = seeAndDismiss([&] { boxes.ShowError("Unable to write to /x/ERP.INI"); });
    EXPECT_EQ(seen.title, QStringLiteral("Tavrel ")); // with its trailing blank
    EXPECT_EQ(seen.text, QStringLiteral("Unable to write to /x/ERP.INI"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons.size(), 1);
    EXPECT_TRUE(seen.modal);
}

TEST(ModalMessageBoxes, TheMessageBoxHasTheTitleAndOneOkButton) {
    ModalMessageBoxes boxes;
    // The accents and the markup are expected back exactly as given, so the box must pass its text
    // through unchanged.
    const SeenBox seen = seeAndDismiss([&] { boxes.ShowMessage("Atenção! <b>níveis</b>"); });
    EXPECT_EQ(seen.title, QStringLiteral("Tavrel "));
    EXPECT_EQ(seen.text, QStringLiteral("Atenção! <b>níveis</b>"));
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.buttons.size(), 1);
    EXPECT_TRUE(seen.modal);
}

TEST(FailureReport, TheSilentAbortIsReportedNowhereAndEveryOtherFailureInTheErrorBox) {
    RecordingMessageBoxes boxes;
    runEventHandler(boxes, [] { throw Abort(); });
    EXPECT_TRUE(boxes.errors.empty());
    runEventHandler(boxes, [] { throw Exception("Unable to write to ERP.INI"); });
    runEventHandler(boxes, [] { throw DatabaseError(1146, "Table 'erp.pedido' doesn't exist"); });
    runEventHandler(boxes, [] { throw std::runtime_error("out of range"); });
    // A thrown value that is no exception class, such as the int 42, is expected to be reported as
    // "Unknown failure".
    runEventHandler(boxes, [] { throw 42; });
    // A handler that returns normally adds nothing, so the list below holds exactly the four
    // failures, in the order they were thrown.
    runEventHandler(boxes, [] {});
    EXPECT_EQ(boxes.errors, (std::vector<std::string>{"Unable to write to ERP.INI",
                                                      "Table 'erp.pedido' doesn't exist",
                                                      "out of range", "Unknown failure"}));
    EXPECT_TRUE(boxes.messages.empty());
}

struct CentringCase {
    const char* name;
    QSize window;
    QRect desktop;
    QPoint topLeft;
};

class CentringTest : public ::testing::TestWithParam<CentringCase> {};

TEST_P(CentringTest, PutsTheWindowInTheMiddleOfTheDesktopAndInsideIt) {
    const CentringCase& c = GetParam();
    EXPECT_EQ(centredOnDesktop(c.window, c.desktop), c.topLeft);
}

// Each top-left is the desktop's origin plus half the spare room, rounded down. For one_screen,
// (1024-414)/2 = 305 and (768-351)/2 = 208.5 gives 208. For screen_left_of_the_primary, -1920 +
// (3840-400)/2 gives -200. A window larger than the desktop goes to the desktop's top-left, (0,
// 0).
INSTANTIATE_TEST_SUITE_P(
    Desktop, CentringTest,
    ::testing::Values(
        CentringCase{"one_screen", {414, 351}, {0, 0, 1024, 768}, {305, 208}},
        CentringCase{"two_screens_side_by_side", {414, 351}, {0, 0, 3840, 1080}, {1713, 364}},
        CentringCase{"screen_left_of_the_primary", {400, 300}, {-1920, 0, 3840, 1080}, {-200, 390}},
        CentringCase{"larger_than_the_desktop", {800, 600}, {0, 0, 640, 480}, {0, 0}},
        CentringCase{"exactly_the_desktop", {640, 480}, {10, 20, 640, 480}, {10, 20}}),
    testing::caseName);

// The calendar hangs from the date box: 121 x 21 at (x, y), the calendar 250 x 180,
// the screen 1024 x 768 less a panel of 40 at its bottom.
struct PopupCase {
    const char* name;
    QRect anchor;
    QPoint topLeft;
};

class PopupTest : public ::testing::TestWithParam<PopupCase> {};

TEST_P(PopupTest, OpensWhollyOnTheScreen) {
    const PopupCase& c = GetParam();
    const QRect available(0, 0, 1024, 728);
    const QSize popup(250, 180);
    const QPoint at = popupPosition(c.anchor, popup, available);
    EXPECT_EQ(at, c.topLeft);
    // Whatever the case expects, the whole calendar must also lie inside the available area.
    EXPECT_TRUE(available.contains(QRect(at, popup)));
}

// The calendar goes below the box when the box's bottom plus 180 stays within 728, else above at
// the box's top less 180 when that fits, else against the area's bottom at 728 - 180 = 548.
// just_room_below ends exactly at 548 + 180 = 728, while one pixel lower (528 + 21 + 180 = 729)
// flips to 528 - 180 = 348. box_under_the_panel fits neither way (560 + 180 = 740) and gets 548.
// Horizontally the calendar is kept within 0..1024 - 250 = 774.
INSTANTIATE_TEST_SUITE_P(
    Desktop, PopupTest,
    ::testing::Values(PopupCase{"room_below", {421, 408, 121, 21}, {421, 429}},
                      PopupCase{"just_room_below", {421, 527, 121, 21}, {421, 548}},
                      PopupCase{"no_room_below_flips_above", {421, 528, 121, 21}, {421, 348}},
                      PopupCase{"under_the_panel", {421, 700, 121, 21}, {421, 520}},
                      PopupCase{"no_room_either_way", {421, 100, 121, 640}, {421, 548}},
                      PopupCase{"right_edge", {950, 408, 121, 21}, {774, 429}},
                      PopupCase{"left_edge", {-60, 408, 121, 21}, {0, 429}},
                      PopupCase{"lower_right_corner", {1000, 700, 121, 21}, {774, 520}},
                      PopupCase{"box_under_the_panel", {421, 740, 121, 21}, {421, 548}}),
    testing::caseName);

// This checks containment and non-emptiness only, so it holds for whatever screens the test
// machine has, including screens at negative coordinates.
TEST(Desktop, SpansEveryScreen) {
    const QRect desktop = desktopRect();
    for (const QScreen* screen : QGuiApplication::screens()) {
        EXPECT_TRUE(desktop.contains(screen->geometry()));
    }
    EXPECT_FALSE(desktop.isEmpty());
}

// One summary line for runScopeText: the day and --previous-month from the settings, the day the
// run selected its orders on, the movement type, and the period and movement texts expected.
struct ScopeCase {
    const char* name;
    std::optional<CivilDate> day;        // DATABASE
    bool previousMonth;                  // --previous-month
    std::optional<CivilDate> selectedOn; // set by the run; none before it reached the server
    int movementType;
    const char* period;
    const char* movement;
    // Keys whose stored text a box refused, with that text.
    std::vector<std::pair<std::string, std::string>> refused = {};
};

// The month named is the one the run selected its orders in, and the month
// before January is the December of the year before.
class RunScopeTest : public ::testing::TestWithParam<ScopeCase> {};

TEST_P(RunScopeTest, NamesThePeriodTheMovementTypeAndTheFile) {
    const ScopeCase& c = GetParam();
    RunSettings settings;
    if (c.day) {
        settings.day = *encodeDate(c.day->year, c.day->month, c.day->day);
    }
    settings.previousMonth = c.previousMonth;
    settings.movementType = c.movementType;
    RunOutcome outcome;
    // Without selectedOn the outcome has no day, and the expected texts then speak of the server's
    // current month, or the one before it, instead of a numbered month.
    if (c.selectedOn) {
        outcome.selectedOn =
            *encodeDate(c.selectedOn->year, c.selectedOn->month, c.selectedOn->day);
    }
    EXPECT_EQ(runScopeText(settings, outcome, "/opt/erp da loja/ERP.INI", c.refused),
              std::string("period: ") + c.period + ", movement type: " + c.movement +
                  ", settings: /opt/erp da loja/ERP.INI");
}

// A day set without --previous-month is named as that day, not as the selected month. With
// --previous-month, the month before selectedOn wins: 31/03/2027 gives 02/2027 and 01/01/2027
// gives 12/2026. Movement types 0 and -1 both read "any". A refused DATABASE or TIPOMOVIMENTO is
// shown as its stored text in quotes with "(refused)". A refused EMPRESA changes nothing, and a
// refused day beside --previous-month stays unnamed.
INSTANTIATE_TEST_SUITE_P(
    Summary, RunScopeTest,
    ::testing::Values(ScopeCase{"a_day", CivilDate{2019, 5, 10}, false, CivilDate{2026, 12, 17}, 3,
                                "day 10/05/2019", "3"},
                      ScopeCase{"the_servers_month", std::nullopt, false, CivilDate{2026, 12, 31},
                                0, "month 12/2026", "any"},
                      ScopeCase{"the_month_before_january", std::nullopt, true,
                                CivilDate{2027, 1, 1}, -1, "month 12/2026", "any"},
                      ScopeCase{"the_month_before_wins_over_a_day", CivilDate{2019, 5, 10}, true,
                                CivilDate{2027, 3, 31}, 12, "month 02/2027", "12"},
                      ScopeCase{"month_not_reached", std::nullopt, false, std::nullopt, 0,
                                "the server's current month", "any"},
                      ScopeCase{"month_before_not_reached", std::nullopt, true, std::nullopt, 0,
                                "the month before the server's current one", "any"},
                      // A refused value is named as ERP.INI holds it, never by the
                      // value its box started with (movement type 1, no day).
                      ScopeCase{"refused_movement_type",
                                std::nullopt,
                                false,
                                std::nullopt,
                                1,
                                "the server's current month",
                                "'abc' (refused)",
                                {{"TIPOMOVIMENTO", "abc"}}},
                      ScopeCase{"refused_day",
                                std::nullopt,
                                false,
                                std::nullopt,
                                1,
                                "'31/02/2026' (refused)",
                                "1",
                                {{"DATABASE", "31/02/2026"}}},
                      ScopeCase{"refused_day_and_movement_type",
                                std::nullopt,
                                false,
                                std::nullopt,
                                1,
                                "'2026-10-17' (refused)",
                                "'0xFFFFFFFF' (refused)",
                                {{"DATABASE", "2026-10-17"}, {"TIPOMOVIMENTO", "0xFFFFFFFF"}}},
                      ScopeCase{"refused_day_beside_the_month_before",
                                std::nullopt,
                                true,
                                std::nullopt,
                                0,
                                "the month before the server's current one",
                                "any",
                                {{"DATABASE", "31/02/2026"}}},
                      ScopeCase{"refused_company_is_not_in_the_scope",
                                std::nullopt,
                                false,
                                std::nullopt,
                                0,
                                "the server's current month",
                                "any",
                                {{"EMPRESA", "1.6"}}}),
    testing::caseName);

// The exit status by how far the run got, and whether the close could save
// the settings: a failed save turns only the not-started run's 3, which a
// scheduler may take for a pause, into a failure's status.
struct StatusCase {
    const char* name;
    RunStage stage;
    int reported;
    bool closeSaveFailed;
    ExitStatus status;
};

class ExitStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatusTest, TellsHowTheRunAndItsCloseEnded) {
    const StatusCase& c = GetParam();
    RunOutcome outcome;
    outcome.stage = c.stage;
    EXPECT_EQ(exitStatusFor(outcome, c.reported, c.closeSaveFailed), c.status);
}

// Across the cases, a NotStarted run with a failed close save becomes CompletedWithFailures, and
// so does a Completed one. NotStarted with one report and a successful save stays NotStarted.
// BadSettings and NoConnection keep their own statuses even when the save failed.
INSTANTIATE_TEST_SUITE_P(
    Summary, ExitStatusTest,
    ::testing::Values(StatusCase{"no_host", RunStage::NotStarted, 0, false, ExitStatus::NotStarted},
                      StatusCase{"no_host_close_unsaved", RunStage::NotStarted, 1, true,
                                 ExitStatus::CompletedWithFailures},
                      StatusCase{"no_host_a_box_answered_then_saved", RunStage::NotStarted, 1,
                                 false, ExitStatus::NotStarted},
                      StatusCase{"complete", RunStage::Completed, 0, false, ExitStatus::Complete},
                      StatusCase{"complete_close_unsaved", RunStage::Completed, 1, true,
                                 ExitStatus::CompletedWithFailures},
                      StatusCase{"refused_setting_close_unsaved", RunStage::BadSettings, 2, true,
                                 ExitStatus::SettingsUnusable},
                      StatusCase{"no_connection_close_unsaved", RunStage::NoConnection, 2, true,
                                 ExitStatus::NoConnection}),
    testing::caseName);

// A movement type that could not be read is expected to be named "unreadable", never as a number
// taken from its text.
TEST(RunScope, AMovementTypeBeyondTheRangeIsNotInvented) {
    RunSettings settings;
    settings.movementType =
        WholeNumberSetting::failing("'99999999999' is not a valid integer value");
    EXPECT_NE(runScopeText(settings, RunOutcome{}, "ERP.INI").find(", movement type: unreadable,"),
              std::string::npos);
}

} // namespace
} // namespace tavrel
