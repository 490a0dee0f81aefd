// The window as the user sees it: frame, controls with their places and
// captions, font, the keyboard's path through the controls, and the keys
// that mean nothing to the window as a whole.
#include "app/system_look.h"
#include "platform/virtual_store.h"
#include "support/named_cases.h"
#include "support/window_harness.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <gtest/gtest.h>

namespace tavrel {
namespace {

using testing::PrintTo;
using testing::settingsText;
using testing::WindowUnderTest;

// One row of the expected layout. The name is the objectName looked up through window.control, and
// kind is checked with inherits, so a subclass of the named Qt class also passes. The caption is
// compared as UTF-8, and the geometry is in the form's own coordinates.
struct Control {
    const char* name;
    const char* kind; // the Qt class it is, or derives from
    const char* caption;
    QRect geometry;
};

// Each row drives one ControlTest case and also serves as the no-overlap list for the run status
// test. Boxes and the progress bar carry empty captions because captionOf gives an empty string
// for them. Labels end before their boxes begin: Label1 spans x 68 to 111 and empresa starts at
// 116.
const Control kControls[] = {
    {"ProgressBar1", "QProgressBar", "", {0, 0, 414, 16}},
    {"Label10", "QLabel", "configuração no ERP.ini em TAVREL", {0, 16, 414, 13}},
    {"Label1", "QLabel", "Empresa:", {68, 37, 44, 13}},
    {"empresa", "QLineEdit", "", {116, 32, 65, 21}},
    {"Label2", "QLabel", "Usuário:", {72, 59, 39, 13}},
    {"usuario", "QLineEdit", "", {116, 56, 65, 21}},
    {"Label3", "QLabel", "Banco:", {79, 84, 34, 13}},
    {"banco", "QLineEdit", "", {116, 80, 121, 21}},
    {"Label4", "QLabel", "Host:", {87, 106, 25, 13}},
    {"host", "QLineEdit", "", {116, 104, 121, 21}},
    {"Label7", "QLabel", "Porta", {87, 130, 25, 13}},
    {"porta", "QLineEdit", "", {116, 128, 121, 21}},
    {"Label5", "QLabel", "Usuario:", {74, 156, 39, 13}},
    {"Edit1", "QLineEdit", "", {116, 152, 121, 21}},
    {"Label6", "QLabel", "Senha:", {79, 179, 34, 13}},
    {"Edit2", "QLineEdit", "", {116, 176, 121, 21}},
    {"Label8", "QLabel", "Data base:", {60, 203, 52, 13}},
    {"DateEdit1", "QLineEdit", "", {116, 200, 121, 21}},
    {"Label9", "QLabel", "Tipo de movimento:", {20, 229, 93, 13}},
    {"tipomovimento", "QLineEdit", "", {116, 224, 65, 21}},
    {"Button2", "QPushButton", "Salvar", {118, 256, 75, 25}},
    {"Button1", "QPushButton", "Cancelar", {168, 320, 75, 25}},
};

// qobject_cast yields null for any other class, so line edits and the progress bar fall through to
// an empty QString, matching the empty captions in their rows.
QString captionOf(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        return button->text();
    }
    return {};
}

class ControlTest : public ::testing::TestWithParam<Control> {};

// HOST is empty in every window built here, so the run status is filled before the layout is
// checked.
TEST_P(ControlTest, StandsAtItsPlaceWithItsCaption) {
    const Control& c = GetParam();
    WindowUnderTest window(settingsText({{"HOST", ""}}));
    window.showAsTheProgramDoes();
    auto* widget = window.control<QWidget>(c.name);
    EXPECT_TRUE(widget->inherits(c.kind)) << widget->metaObject()->className();
    // Equality with the form means a direct child, so a control nested inside another widget would
    // fail even at the right place.
    EXPECT_EQ(widget->parentWidget(), &window.form()); // placed in the client area
    // Geometry is compared exactly after showing, so whatever the show does must leave positions
    // and sizes as set.
    EXPECT_EQ(widget->geometry(), c.geometry);
    EXPECT_EQ(captionOf(widget), QString::fromUtf8(c.caption));
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(widget->isEnabled());
}

// ValuesIn makes one case per row of kControls, twenty-two in all, each with a fresh window.
INSTANTIATE_TEST_SUITE_P(Window, ControlTest, ::testing::ValuesIn(kControls), testing::caseName);

// The fixed size holds because minimum and maximum both equal 414x351, so the frame cannot be
// resized.
TEST(Window, HasAFixedDialogFrameWithACloseBoxAndItsCaption) {
    WindowUnderTest window(settingsText({{"HOST", ""}}));
    window.showAsTheProgramDoes();
    TForm_Tavrel& form = window.form();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Tavrel MMN"));
    EXPECT_EQ(form.size(), QSize(414, 351));
    EXPECT_EQ(form.minimumSize(), QSize(414, 351));
    EXPECT_EQ(form.maximumSize(), QSize(414, 351));
    EXPECT_FALSE(form.isSizeGripEnabled());
    const Qt::WindowFlags flags = form.windowFlags();
    // Masking keeps only the window-type bits, so the hint flags tested below do not disturb this
    // equality.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    // With CustomizeWindowHint set, only the hints that are asked for appear; the next lines check
    // the three wanted and the three refused.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
}

TEST(Window, IsCentredOnTheDesktopWhenShown) {
    WindowUnderTest window(settingsText({{"HOST", ""}}));
    window.showAsTheProgramDoes();
    QRect desktop;
    // The desktop starts as a null QRect, and uniting with a null rectangle yields the other one,
    // so the first screen seeds it. The result spans all screens, not only the primary.
    for (const QScreen* screen : QGuiApplication::screens()) {
        desktop = desktop.united(screen->geometry());
    }
    const QRect frame = window.form().frameGeometry();
    // One pixel of tolerance absorbs the rounding in QRect::center, which halves left plus right
    // where right is left plus width minus one.
    EXPECT_LE(std::abs(frame.center().x() - desktop.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - desktop.center().y()), 1);
}

// The original where it is installed, else the first installed stand-in.
QString expectedFace() {
    // The checks run in order: "MS Sans Serif" if installed and usable at 8 points, then the first
    // installed name in kWindowFaces, then the platform's general font.
    const QStringList installed = QFontDatabase::families();
    const QString original = QStringLiteral("MS Sans Serif");
    // A bitmap-only face counts only when it has an 8-point size, because every control is
    // expected at 8 points.
    if (installed.contains(original) && (QFontDatabase::isSmoothlyScalable(original) ||
                                         QFontDatabase::pointSizes(original).contains(8))) {
        return original;
    }
    for (const char* face : kWindowFaces) {
        if (installed.contains(QLatin1String(face))) {
            return QLatin1String(face);
        }
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

// Checks only that the family is known to the font database; no window is built.
TEST(Window, TheStandInFaceIsInstalled) {
    // scripts/install-deps brings it; without it the labels fall back to a
    // narrowed system face.
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Liberation Sans Narrow")));
}

TEST(Window, EveryControlUsesTheOneFaceAtOneWidth) {
    WindowUnderTest window(settingsText({{"HOST", ""}}));
    window.showAsTheProgramDoes();
    TForm_Tavrel& form = window.form();
    // QFontInfo reports the family actually resolved, so a requested face that was silently
    // substituted fails here, while form.font() alone would still show the requested name.
    EXPECT_EQ(QFontInfo(form.font()).family(), expectedFace()); // installed, not substituted
    QList<QWidget*> controls = form.findChildren<QWidget*>();
    auto* dateBox = window.control<QLineEdit>("DateEdit1");
    // The calendar exists as a child of the date box only after calendarButton is clicked, so the
    // click must come before findChild. The ASSERT stops the test before a null pointer is added
    // to the list.
    QTest::mouseClick(window.control<QWidget>("calendarButton"), Qt::LeftButton);
    auto* calendar = dateBox->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
    ASSERT_NE(calendar, nullptr);
    controls.push_back(calendar);
    for (QWidget* control : controls) {
        const QFont font = control->font();
        const std::string name =
            control->objectName().toStdString() + " (" + control->metaObject()->className() + ")";
        EXPECT_EQ(font.family(), form.font().family()) << name;
        EXPECT_EQ(font.pointSize(), 8) << name;
        // Stretch is compared with the form's so that a narrowed face used for one control is
        // caught even when the family name matches.
        EXPECT_EQ(font.stretch(), form.font().stretch()) << name;
    }
    // Closes the popup opened by the click so it does not outlive the window.
    calendar->close();
}

// Why a run that no box explained did not complete stands in the free space
// right of the boxes, in the notice's red without its weight, wrapped: it
// covers no control and takes no focus.
TEST(Window, TheRunStatusStandsInTheFreeSpaceBesideTheBoxes) {
    // With HOST empty, the run does not start, and the status holds the sentence checked at the
    // end.
    WindowUnderTest window(settingsText({{"HOST", ""}}));
    window.showAsTheProgramDoes();
    auto* status = window.control<QLabel>("runStatus");
    EXPECT_EQ(status->parentWidget(), &window.form());
    // The status must lie wholly inside the form's client rectangle, from 0,0 to 414x351.
    EXPECT_TRUE(QRect(QPoint(0, 0), window.form().size()).contains(status->geometry()));
    for (const Control& c : kControls) {
        // Every row of kControls is checked, so adding a control to that table extends this test
        // as well.
        EXPECT_FALSE(status->geometry().intersects(c.geometry)) << c.name;
    }
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(status->wordWrap());
    EXPECT_EQ(status->font().pointSize(), 8);
    EXPECT_FALSE(status->font().bold());
    // Same red as Label10 but not bold, as the next test requires of the notice.
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(status->text().startsWith(
        QStringLiteral("Not started: HOST is empty in section [TAVREL] of ")))
        << status->text().toStdString();
}

// The longest a status gets: a note on a VirtualStore copy in a deep folder
// and the reason of a failed connection without a client library.
TEST(Window, TheLongestRunStatusFitsItsSpace) {
    // The window is not shown; the checks use the widget sizes set at construction.
    WindowUnderTest window(settingsText({{"HOST", ""}}));
    TForm_Tavrel& form = window.form();
    const VirtualStoreCopy copy{
        "C:\\Program Files (x86)\\ERP Sistemas\\Comiss\xC3\xA3o\\ERP.INI",
        "C:\\Users\\administrador\\AppData\\Local\\VirtualStore\\Program Files "
        "(x86)\\ERP Sistemas\\Comiss\xC3\xA3o\\ERP.INI",
        "C:\\Program Files (x86)", false};
    // Both messages go through showStatus; the checks then cover whatever text the label ends up
    // holding, line by line.
    form.showStatus(virtualStoreNote(copy));
    form.showStatus("no connection: No MySQL client library could be loaded; tried libmysql55.dll "
                    "(not a 64-bit Windows library), libmysql51.dll (not found), libmysql50.dll "
                    "(not found), libmariadb.dll (not found), libmysql.dll (not found)");
    auto* status = window.control<QLabel>("runStatus");
    // heightForWidth at the label's current width gives the height the wrapped text needs, which
    // must not exceed the height it has.
    EXPECT_LE(status->heightForWidth(status->width()), status->height());
    const QFontMetrics metrics(status->font());
    for (const QString& line : status->text().split(QLatin1Char('\n'))) {
        // A height of 10000 keeps the height from clipping. TextWrapAnywhere lets a long path or
        // library list without spaces break mid-word, so only a width overflow can fail.
        const QRect wrapped = metrics.boundingRect(QRect(0, 0, status->width(), 10000),
                                                   Qt::TextWordWrap | Qt::TextWrapAnywhere, line);
        EXPECT_LE(wrapped.width(), status->width()) << line.toStdString();
    }
}

// Checked before showing, so the font must be set at construction and not only on show.
TEST(Window, UsesAnEightPointSansSerifAndARedBoldNotice) {
    WindowUnderTest window(settingsText({{"HOST", ""}}));
    TForm_Tavrel& form = window.form();
    const QFont font = form.font();
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_FALSE(font.bold());
    EXPECT_EQ(font.family(), expectedFace());
    EXPECT_EQ(window.control<QLineEdit>("host")->font().pointSize(), 8);

    auto* notice = window.control<QLabel>("Label10");
    EXPECT_TRUE(notice->font().bold());
    EXPECT_EQ(notice->palette().color(QPalette::WindowText), QColor(Qt::red));
    // Label1 is checked so that the red stays on the notice and is not set for the whole form.
    EXPECT_NE(window.control<QLabel>("Label1")->palette().color(QPalette::WindowText),
              QColor(Qt::red));
}

// Every QLabel under the form is measured on a single line, so a caption that only fits by
// wrapping fails the width check.
TEST(Window, EveryCaptionFitsItsLabel) {
    WindowUnderTest window(settingsText({{"HOST", ""}}));
    for (QLabel* label : window.form().findChildren<QLabel*>()) {
        const QFontMetrics metrics(label->font());
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width())
            << label->objectName().toStdString();
        EXPECT_EQ(label->font().pointSize(), 8) << label->objectName().toStdString();
        // in the window's own face, not a narrowed one
        EXPECT_EQ(label->font().stretch(), window.form().font().stretch())
            << label->objectName().toStdString();
    }
}

// Neither control may take focus, so neither appears in kTabOrder.
TEST(Window, ProgressBarAndCalendarButtonTakeNoFocus) {
    WindowUnderTest window(settingsText({{"HOST", ""}}));
    EXPECT_EQ(window.control<QProgressBar>("ProgressBar1")->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(window.control<QWidget>("calendarButton")->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(window.control<QProgressBar>("ProgressBar1")->minimum(), 0);
}

// The order Tab follows, starting at Cancelar. porta comes after Edit2, and Button2 sits between
// porta and DateEdit1, so this is not the top-to-bottom order of kControls. Labels and the
// progress bar are absent.
const char* const kTabOrder[] = {"Button1", "empresa",   "usuario",      "banco",
                                 "host",    "Edit1",     "Edit2",        "porta",
                                 "Button2", "DateEdit1", "tipomovimento"};

TEST(Window, TheTabKeyVisitsTheControlsInTheirOrder) {
    WindowUnderTest window(settingsText({{"HOST", ""}}));
    window.showAsTheProgramDoes();
    window.control<QWidget>("Button1")->setFocus(Qt::OtherFocusReason);
    std::vector<std::string> visited;
    // The loop runs one more time than there are entries, twelve in all, and records the focus
    // before each Tab. The twelfth entry therefore shows the wrap from tipomovimento back to
    // Button1.
    for (std::size_t i = 0; i <= std::size(kTabOrder); ++i) {
        QWidget* focused = QApplication::focusWidget();
        // Lost focus stops the test here rather than crashing on a null pointer.
        ASSERT_NE(focused, nullptr);
        visited.push_back(focused->objectName().toStdString());
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    std::vector<std::string> expected(std::begin(kTabOrder), std::end(kTabOrder));
    expected.push_back("Button1"); // and round again
    EXPECT_EQ(visited, expected);
}

TEST(Window, ShiftTabGoesTheOtherWay) {
    WindowUnderTest window(settingsText({{"HOST", ""}}));
    window.showAsTheProgramDoes();
    window.control<QWidget>("Button1")->setFocus(Qt::OtherFocusReason);
    std::vector<std::string> visited;
    // Eleven Shift+Tab presses from Button1, each recorded after the press, give tipomovimento
    // first and Button1 last, which is kTabOrder reversed.
    for (std::size_t i = 0; i < std::size(kTabOrder); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        visited.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    // tipomovimento first, round to "Cancelar" last
    const std::vector<std::string> expected(std::rbegin(kTabOrder), std::rend(kTabOrder));
    EXPECT_EQ(visited, expected);
}

class KeyTest : public ::testing::TestWithParam<std::tuple<const char*, Qt::Key>> {};

// BANCO=erp gives the settings file content, so any save would change it and fail the comparison
// below.
TEST_P(KeyTest, MeansNothingToTheWindow) {
    const auto [name, key] = GetParam();
    const std::string settings = settingsText({{"HOST", ""}, {"BANCO", "erp"}});
    WindowUnderTest window(settings);
    window.showAsTheProgramDoes();
    QWidget* control = window.control<QWidget>(name);
    control->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), control);

    QTest::keyClick(control, key);
    QTest::keyClick(control, key); // a second press changes nothing either
    // Lets queued events, such as a deferred click or close, run before the checks.
    QCoreApplication::processEvents();

    EXPECT_TRUE(window.form().isVisible());
    EXPECT_FALSE(window.form().endRequested());
    EXPECT_EQ(window.settingsFile(), settings); // nothing stored
    EXPECT_TRUE(window.boxes().errors.empty());
    for (QPushButton* button : window.form().findChildren<QPushButton*>()) {
        // A default or autoDefault button would take Enter pressed in a box, so none may be one.
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
        EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
    }
}

// Builds case names such as host_Enter. Any key not named in the first three branches is labelled
// _Return, which is how Key_Return gets its suffix.
std::string keyTestName(const char* control, Qt::Key key) {
    return std::string(control) + (key == Qt::Key_Escape  ? "_Escape"
                                   : key == Qt::Key_Enter ? "_Enter"
                                   : key == Qt::Key_Space ? "_Space"
                                                          : "_Return");
}

// The nine line edits, in tab order: kTabOrder without its two buttons.
const char* const kBoxes[] = {"empresa", "usuario", "banco",     "host",         "Edit1",
                              "Edit2",   "porta",   "DateEdit1", "tipomovimento"};

// Enter and Escape in a box, and Escape on a button.
INSTANTIATE_TEST_SUITE_P(
    Boxes, KeyTest,
    ::testing::Combine(::testing::ValuesIn(kBoxes),
                       ::testing::Values(Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape)),
    [](const auto& info) { return keyTestName(std::get<0>(info.param), std::get<1>(info.param)); });
// Two cases: Escape on Button1 and on Button2; Return, Enter and Space on buttons are covered by
// ButtonKeyTest instead.
INSTANTIATE_TEST_SUITE_P(Buttons, KeyTest,
                         ::testing::Combine(::testing::Values("Button1", "Button2"),
                                            ::testing::Values(Qt::Key_Escape)),
                         [](const auto& info) {
                             return keyTestName(std::get<0>(info.param), std::get<1>(info.param));
                         });

class ButtonKeyTest : public ::testing::TestWithParam<std::tuple<const char*, Qt::Key>> {};

// The database field is changed to "outro" before the press, so both buttons must store it as
// BANCO=outro. Only Button1 also requests the end and hides the form; Button2 leaves it open.
TEST_P(ButtonKeyTest, PressesTheFocusedButton) {
    const auto [name, key] = GetParam();
    const std::string settings = settingsText({{"HOST", ""}, {"BANCO", "erp"}});
    WindowUnderTest window(settings);
    window.showAsTheProgramDoes();
    QWidget* button = window.control<QPushButton>(name);
    button->setFocus(Qt::TabFocusReason);
    window.form().fields().database.setText("outro");

    QTest::keyClick(button, key);
    QCoreApplication::processEvents();

    EXPECT_NE(window.settingsFile(), settings); // stored, by either button
    EXPECT_NE(window.settingsFile().find("BANCO=outro\n"), std::string::npos);
    const bool cancelar = std::string(name) == "Button1";
    EXPECT_EQ(window.form().endRequested(), cancelar);
    EXPECT_EQ(window.form().isVisible(), !cancelar);
    EXPECT_TRUE(window.boxes().errors.empty());
    for (QPushButton* other : window.form().findChildren<QPushButton*>()) {
        EXPECT_FALSE(other->isDefault()) << other->objectName().toStdString();
    }
}

// Six cases, each button with Return, Enter and Space, named like Button2_Space.
INSTANTIATE_TEST_SUITE_P(
    Window, ButtonKeyTest,
    ::testing::Combine(::testing::Values("Button1", "Button2"),
                       ::testing::Values(Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space)),
    [](const auto& info) { return keyTestName(std::get<0>(info.param), std::get<1>(info.param)); });

// After show the focus starts on Cancelar. Its image with focus must differ from its image once
// Button2 takes the focus, proving a visible mark.
TEST(Window, AtStartTheFocusIsOnCancelarAndShowsItsMark) {
    WindowUnderTest window(settingsText({{"HOST", ""}}));
    window.showAsTheProgramDoes();
    auto* cancelar = window.control<QPushButton>("Button1");
    EXPECT_EQ(QApplication::focusWidget(), cancelar);
    const QImage focused = cancelar->grab().toImage();
    window.control<QWidget>("Button2")->setFocus(Qt::OtherFocusReason);
    EXPECT_NE(focused, cancelar->grab().toImage());
}

// The rows (or columns) of the button, from its edge to a quarter of its
// height (or width), in which the focused button has a dark pixel that the
// unfocused one has not: the lines of a dotted mark, looked for on six
// neighbouring pixels, since dotted lines skip one or two pixels in turn.
int markLines(const QImage& focused, const QImage& unfocused, bool rows) {
    // A pixel is dark when each channel is below 60.
    const auto dark = [](QRgb pixel) {
        return qRed(pixel) < 60 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
    };
    // At the 75x25 button size, rows scan columns 12 to 17 across rows 0 to 5, and columns scan
    // rows 12 to 17 across columns 0 to 17.
    const int across = rows ? focused.width() / 6 : focused.height() / 2;
    const int depth = rows ? focused.height() / 4 : focused.width() / 4;
    int lines = 0;
    for (int d = 0; d < depth; ++d) {
        bool marked = false;
        for (int a = across; a < across + 6; ++a) {
            const int x = rows ? a : d;
            const int y = rows ? d : a;
            // A row or column counts once if any of its six pixels is dark only in the focused
            // image, so two marks a pixel apart give 2.
            marked = marked || (dark(focused.pixel(x, y)) && !dark(unfocused.pixel(x, y)));
        }
        lines += marked ? 1 : 0;
    }
    return lines;
}

// Every style Qt offers here draws the button's mark once: one dotted line
// along its top and one along its left, not two a pixel apart.
TEST(Window, TheButtonsFocusMarkIsDrawnOnceInEveryStyle) {
    // The current style is saved so it can be put back after each style has been tried.
    const QString before = QApplication::style()->name();
    const QStringList styles = QStyleFactory::keys();
    ASSERT_FALSE(styles.isEmpty());
    for (const QString& style : styles) {
        SCOPED_TRACE(style.toStdString());
        QApplication::setStyle(style);
        // Compared without case because style keys and style names may differ in case.
        ASSERT_EQ(QApplication::style()->name().toLower(), style.toLower());
        WindowUnderTest window(settingsText({{"HOST", ""}}));
        window.showAsTheProgramDoes();
        auto* cancelar = window.control<QPushButton>("Button1");
        // By the keyboard, so that a style that marks only then marks too.
        window.control<QWidget>("tipomovimento")->setFocus(Qt::OtherFocusReason);
        // Tab from tipomovimento wraps to Button1, as kTabOrder shows, so the focus arrives with a
        // keyboard reason.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), cancelar);
        const QImage focused = cancelar->grab().toImage();
        // Moving the focus to Button2 gives the same button without focus for comparison; exactly
        // one marked row and one marked column are expected.
        window.control<QWidget>("Button2")->setFocus(Qt::TabFocusReason);
        const QImage unfocused = cancelar->grab().toImage();
        EXPECT_EQ(markLines(focused, unfocused, true), 1);
        EXPECT_EQ(markLines(focused, unfocused, false), 1);
    }
    QApplication::setStyle(before);
}

// The control looks different with the focus than without it, whichever way
// the focus came: the keyboard, the mouse, or the program.
class FocusMarkTest : public ::testing::TestWithParam<std::tuple<const char*, Qt::FocusReason>> {};

TEST_P(FocusMarkTest, ShowsWhichControlHasTheFocus) {
    const auto [name, reason] = GetParam();
    WindowUnderTest window(settingsText({{"HOST", ""}, {"BANCO", "erp"}}));
    window.showAsTheProgramDoes();
    QWidget* control = window.control<QWidget>(name);
    // elsewhere is host, or banco when the control is host itself, so it never equals the control.
    QWidget* elsewhere =
        window.control<QWidget>(control->objectName() == "host" ? "banco" : "host");
    // A mouse click elsewhere first, so that no earlier Tab has marked the window.
    QTest::mouseClick(elsewhere, Qt::LeftButton);
    control->setFocus(reason);
    ASSERT_EQ(QApplication::focusWidget(), control);
    const QImage withFocus = control->grab().toImage();
    // The focus leaves by the same reason it came, so only the focus state differs between the two
    // images.
    elsewhere->setFocus(reason);
    EXPECT_NE(withFocus, control->grab().toImage());
}

// Eleven controls times two reasons give twenty-two cases, named like host_Mouse or Button1_Other.
INSTANTIATE_TEST_SUITE_P(Window, FocusMarkTest,
                         ::testing::Combine(::testing::ValuesIn(kTabOrder),
                                            ::testing::Values(Qt::MouseFocusReason,
                                                              Qt::OtherFocusReason)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) == Qt::MouseFocusReason ? "_Mouse"
                                                                                     : "_Other");
                         });

} // namespace
} // namespace tavrel
