// The window as the user sees it: frame, controls with their places and
// captions, font, the keyboard's path through the controls, and the keys
// that mean nothing to the window as a whole.
#include "support/named_cases.h"
#include "support/window_harness.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace tavrel {
namespace {

using testing::PrintTo;
using testing::settingsText;
using testing::WindowUnderTest;

struct Control {
    const char* name;
    const char* kind; // the Qt class it is, or derives from
    const char* caption;
    QRect geometry;
};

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

TEST_P(ControlTest, StandsAtItsPlaceWithItsCaption) {
    const Control& c = GetParam();
    WindowUnderTest window(settingsText({{"HOST", ""}}));
    window.showAsTheProgramDoes();
    auto* widget = window.control<QWidget>(c.name);
    EXPECT_TRUE(widget->inherits(c.kind)) << widget->metaObject()->className();
    EXPECT_EQ(widget->parentWidget(), &window.form()); // placed in the client area
    EXPECT_EQ(widget->geometry(), c.geometry);
    EXPECT_EQ(captionOf(widget), QString::fromUtf8(c.caption));
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(widget->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Window, ControlTest, ::testing::ValuesIn(kControls), testing::caseName);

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
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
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
    for (const QScreen* screen : QGuiApplication::screens()) {
        desktop = desktop.united(screen->geometry());
    }
    const QRect frame = window.form().frameGeometry();
    EXPECT_LE(std::abs(frame.center().x() - desktop.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - desktop.center().y()), 1);
}

TEST(Window, UsesAnEightPointSansSerifAndARedBoldNotice) {
    WindowUnderTest window(settingsText({{"HOST", ""}}));
    TForm_Tavrel& form = window.form();
    const QFont font = form.font();
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_FALSE(font.bold());
    const bool original = QFontDatabase::families().contains(QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(font.family(), original
                                 ? QStringLiteral("MS Sans Serif")
                                 : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    EXPECT_EQ(window.control<QLineEdit>("host")->font().pointSize(), 8);

    auto* notice = window.control<QLabel>("Label10");
    EXPECT_TRUE(notice->font().bold());
    EXPECT_EQ(notice->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_NE(window.control<QLabel>("Label1")->palette().color(QPalette::WindowText),
              QColor(Qt::red));
}

TEST(Window, EveryCaptionFitsItsLabel) {
    WindowUnderTest window(settingsText({{"HOST", ""}}));
    for (QLabel* label : window.form().findChildren<QLabel*>()) {
        const QFontMetrics metrics(label->font());
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width())
            << label->objectName().toStdString();
        EXPECT_EQ(label->font().pointSize(), 8) << label->objectName().toStdString();
    }
}

TEST(Window, ProgressBarAndCalendarButtonTakeNoFocus) {
    WindowUnderTest window(settingsText({{"HOST", ""}}));
    EXPECT_EQ(window.control<QProgressBar>("ProgressBar1")->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(window.control<QWidget>("calendarButton")->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(window.control<QProgressBar>("ProgressBar1")->minimum(), 0);
}

const char* const kTabOrder[] = {"Button1", "empresa",   "usuario",      "banco",
                                 "host",    "Edit1",     "Edit2",        "porta",
                                 "Button2", "DateEdit1", "tipomovimento"};

TEST(Window, TheTabKeyVisitsTheControlsInTheirOrder) {
    WindowUnderTest window(settingsText({{"HOST", ""}}));
    window.showAsTheProgramDoes();
    window.control<QWidget>("Button1")->setFocus(Qt::OtherFocusReason);
    std::vector<std::string> visited;
    for (std::size_t i = 0; i <= std::size(kTabOrder); ++i) {
        QWidget* focused = QApplication::focusWidget();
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
    for (std::size_t i = 0; i < std::size(kTabOrder); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        visited.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    // tipomovimento first, round to "Cancelar" last
    const std::vector<std::string> expected(std::rbegin(kTabOrder), std::rend(kTabOrder));
    EXPECT_EQ(visited, expected);
}

class KeyTest : public ::testing::TestWithParam<std::tuple<const char*, Qt::Key>> {};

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
    QCoreApplication::processEvents();

    EXPECT_TRUE(window.form().isVisible());
    EXPECT_FALSE(window.form().endRequested());
    EXPECT_EQ(window.settingsFile(), settings); // nothing stored
    EXPECT_TRUE(window.boxes().errors.empty());
    for (QPushButton* button : window.form().findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
        EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Window, KeyTest,
                         ::testing::Combine(::testing::ValuesIn(kTabOrder),
                                            ::testing::Values(Qt::Key_Return, Qt::Key_Enter,
                                                              Qt::Key_Escape)),
                         [](const auto& info) {
                             const Qt::Key key = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param)) +
                                    (key == Qt::Key_Escape  ? "_Escape"
                                     : key == Qt::Key_Enter ? "_Enter"
                                                            : "_Return");
                         });

} // namespace
} // namespace tavrel
