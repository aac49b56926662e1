#include <TarvoZezuzoz/Components/CursorRing.h>
#include <TarvoZezuzoz/Components/TaskKeyboardNav.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/Views/Shell/TaskKeyMonitor.h>
#include <TarvoZezuzoz/tests/Shell/ShellFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/State/CommandPalette.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cstdlib>

namespace TaskKeyMonitorTests {

using TaskKeyNav::Layout;

class TaskKeyMonitorTest : public shelltest::ShellFixture {
protected:
    // The demo window, in front, with the keyboard's rows on screen and no cursor yet.
    MainWindow& frontWindow()
    {
        MainWindow& shown = window();
        shown.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&shown));
        settle();
        if (QWidget* focus = QApplication::focusWidget(); focus && TextFocus::isEditing(&shown))
            focus->clearFocus();
        state().navigation().setKeyboardCursor(std::nullopt);
        return shown;
    }

    // Keys reach the widget with focus first, as typed keys do.
    static void press(Qt::Key key, const QString& text = {})
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        ASSERT_NE(target, nullptr);
        QTest::sendKeyEvent(QTest::Click, target, key, text, Qt::NoModifier);
    }
};

TEST_F(TaskKeyMonitorTest, PlainKeysMoveTheCursorOverTheRowsOnScreen)
{
    frontWindow();
    ASSERT_FALSE(state().navigation().navLayout().isEmpty());
    const std::vector<std::string> rows = state().navigation().navLayout().flat();
    press(Qt::Key_J, QStringLiteral("j"));
    EXPECT_EQ(state().navigation().keyboardCursor(), TaskKeyNav::move(TaskKeyNav::Direction::down, std::nullopt, state().navigation().navLayout()));
    const auto first = state().navigation().keyboardCursor();
    press(Qt::Key_J, QStringLiteral("J"));
    EXPECT_EQ(state().navigation().keyboardCursor(), TaskKeyNav::move(TaskKeyNav::Direction::down, first, state().navigation().navLayout()));
    press(Qt::Key_Up);
    EXPECT_EQ(state().navigation().keyboardCursor(), first);
}

struct FieldRow {
    const char* name;
    std::function<QWidget*(QWidget*)> make;
};

void PrintTo(const FieldRow& row, std::ostream* out)
{
    *out << row.name;
}

class TextFieldKeysTest : public TaskKeyMonitorTest, public testing::WithParamInterface<FieldRow> {};

// A field that takes text keeps J, K, the arrows, Space and Return: none moves the cursor or steps
// to another task.
TEST_P(TextFieldKeysTest, KeepsEveryPlainKey)
{
    MainWindow& shown = frontWindow();
    QWidget* field = GetParam().make(&shown);
    field->show();
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }));
    EXPECT_TRUE(TextFocus::isEditing(&shown));
    state().openFocus(state().navigation().navLayout().flat().front());
    settle();
    field->setFocus();
    const auto cursor = state().navigation().keyboardCursor();
    const auto focused = state().navigation().focusedTask();
    ASSERT_TRUE(focused.has_value());
    for (const Qt::Key key : {Qt::Key_J, Qt::Key_K, Qt::Key_Down, Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(key);
        press(key, key == Qt::Key_J ? QStringLiteral("j") : key == Qt::Key_K ? QStringLiteral("k") : QString());
        EXPECT_EQ(state().navigation().focusedTask(), focused);
        EXPECT_EQ(state().navigation().keyboardCursor(), cursor);
    }
    delete field;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, TextFieldKeysTest,
    testing::Values(FieldRow{"lineEdit", [](QWidget* parent) -> QWidget* { return new QLineEdit(parent); }},
                    FieldRow{"textEdit", [](QWidget* parent) -> QWidget* { return new QTextEdit(parent); }},
                    FieldRow{"plainTextEdit", [](QWidget* parent) -> QWidget* { return new QPlainTextEdit(parent); }},
                    FieldRow{"spinBox", [](QWidget* parent) -> QWidget* { return new QSpinBox(parent); }},
                    FieldRow{"editableCombo",
                             [](QWidget* parent) -> QWidget* {
                                 auto* combo = new QComboBox(parent);
                                 combo->setEditable(true);
                                 return combo;
                             }}),
    [](const testing::TestParamInfo<FieldRow>& info) { return std::string(info.param.name); });

TEST_F(TaskKeyMonitorTest, ThePaletteTakesEscapeAndTheFullViewStaysOpen)
{
    frontWindow();
    state().openFocus(state().navigation().navLayout().flat().front());
    state().palette().setShowPalette(true);
    settle();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
    press(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !state().palette().showPalette(); }));
    EXPECT_TRUE(state().navigation().focusedTask().has_value());
    settle();
    // The next Escape, with nothing in front, closes the full view.
    press(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !state().navigation().focusedTask(); }));
}

TEST_F(TaskKeyMonitorTest, InTheFullViewJAndKStepAndTheArrowsPassOn)
{
    frontWindow();
    const std::vector<std::string> rows = state().navigation().navLayout().flat();
    ASSERT_GE(rows.size(), 2U);
    state().openFocus(rows[0]);
    settle();
    if (QWidget* focus = QApplication::focusWidget(); focus && TextFocus::isEditing(&window()))
        focus->clearFocus();
    press(Qt::Key_Down);
    EXPECT_EQ(state().navigation().focusedTask(), rows[0]);
    press(Qt::Key_J, QStringLiteral("j"));
    EXPECT_EQ(state().navigation().focusedTask(), rows[1]);
    press(Qt::Key_K, QStringLiteral("k"));
    EXPECT_EQ(state().navigation().focusedTask(), rows[0]);
}

TEST_F(TaskKeyMonitorTest, AWindowThatIsNotAMainWindowKeepsItsKeys)
{
    frontWindow();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    press(Qt::Key_J, QStringLiteral("j"));
    EXPECT_EQ(state().navigation().keyboardCursor(), std::nullopt);
}

// Two navigable views over one app state, as two pages of the window.
class KeyboardNavTest : public statetest::StateFixture {
protected:
    QWidget first;
    QWidget second;
    TaskKeyboardNav firstKeys{state(), first};
    TaskKeyboardNav secondKeys{state(), second};
    TaskKeyboardNav* firstNav = &firstKeys;
    TaskKeyboardNav* secondNav = &secondKeys;
    const Layout firstRows = Layout::list({"a", "b", "c"});
    const Layout secondRows = Layout::board({{"x"}, {"y", "z"}});
};

TEST_F(KeyboardNavTest, AViewHiddenAfterAnotherShowedLeavesTheNewerRegistration)
{
    firstNav->setLayout(firstRows);
    secondNav->setLayout(secondRows, [](const std::string&) {});
    first.show();
    EXPECT_EQ(state().navigation().navLayout(), firstRows);
    EXPECT_FALSE(state().navigation().navPrimary);
    second.show();
    EXPECT_EQ(state().navigation().navLayout(), secondRows);
    EXPECT_TRUE(state().navigation().navPrimary);
    first.hide();
    EXPECT_EQ(state().navigation().navLayout(), secondRows);
    EXPECT_TRUE(secondNav->isRegistered());
    // A view that is not the registered one never takes over with new rows.
    firstNav->setLayout(Layout::list({"a"}));
    EXPECT_EQ(state().navigation().navLayout(), secondRows);
    second.hide();
    EXPECT_TRUE(state().navigation().navLayout().isEmpty());
    EXPECT_FALSE(state().navigation().navPrimary);
}

TEST_F(KeyboardNavTest, HidingFirstThenShowingTheNextRegistersTheNext)
{
    firstNav->setLayout(firstRows);
    secondNav->setLayout(secondRows);
    first.show();
    first.hide();
    EXPECT_TRUE(state().navigation().navLayout().isEmpty());
    second.show();
    EXPECT_EQ(state().navigation().navLayout(), secondRows);
    // The registered view sees its own new rows through.
    secondNav->setLayout(Layout::list({"x"}));
    EXPECT_EQ(state().navigation().navLayout(), Layout::list({"x"}));
}

TEST_F(KeyboardNavTest, ARegisteredViewThatGoesAwayTakesItsRows)
{
    // A page holds its registration as its last member, as the app's views do.
    struct Page : QWidget {
        explicit Page(AppState& state) : keys(state, *this) {}
        TaskKeyboardNav keys;
    };
    auto* page = new Page(state());
    page->keys.setLayout(firstRows, [](const std::string&) {});
    page->show();
    ASSERT_EQ(state().navigation().navLayout(), firstRows);
    delete page;
    EXPECT_TRUE(state().navigation().navLayout().isEmpty());
    EXPECT_FALSE(state().navigation().navPrimary);
}

struct RepairRow {
    const char* name;
    std::vector<std::string> before;
    std::vector<std::string> after;
    std::optional<std::string> cursor;
    std::optional<std::string> expected;
};

void PrintTo(const RepairRow& row, std::ostream* out)
{
    *out << row.name;
}

class CursorRepairTest : public KeyboardNavTest, public testing::WithParamInterface<RepairRow> {};

// The repair runs for the registered view and for one that is not.
TEST_P(CursorRepairTest, MovesTheCursorOffVanishedRows)
{
    for (const bool registered : {true, false}) {
        SCOPED_TRACE(registered ? "registered" : "not registered");
        firstNav->setLayout(Layout::list(GetParam().before));
        first.show();
        if (!registered)
            second.show();
        state().navigation().setKeyboardCursor(GetParam().cursor);
        firstNav->setLayout(Layout::list(GetParam().after));
        EXPECT_EQ(state().navigation().keyboardCursor(), GetParam().expected);
        first.hide();
        second.hide();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CursorRepairTest,
    testing::Values(RepairRow{"stillShownStays", {"a", "b", "c"}, {"c", "b"}, "b", "b"},
                    RepairRow{"deletedGoesToTheRowBelow", {"a", "b", "c"}, {"a", "c"}, "b", "c"},
                    RepairRow{"lastDeletedGoesToTheRowAbove", {"a", "b", "c"}, {"a", "b"}, "c", "b"},
                    RepairRow{"collapsedSectionGoesBelowIt", {"a", "b", "c", "d"}, {"a", "d"}, "b", "d"},
                    RepairRow{"emptiedListClearsIt", {"a", "b"}, {}, "a", std::nullopt},
                    // A cursor on another view's task is that view's: it stays.
                    RepairRow{"otherViewsTaskStays", {"a", "b"}, {"c"}, "x", "x"},
                    RepairRow{"noCursorStaysNone", {"a"}, {"b"}, std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<RepairRow>& info) { return std::string(info.param.name); });

// A list row with its ring inside and a board card with its ring outside, as each draws them.
class CursorRingSample final : public QWidget {
public:
    explicit CursorRingSample(Scheme scheme) : m_scheme(scheme) { resize(360, 150); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF row(0, 16, width(), 36);
        painter.fillRect(row, Theme::cardBG.in(m_scheme));
        painter.setPen(Theme::text.in(m_scheme));
        painter.drawText(row.adjusted(14, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("Task list row under the cursor"));
        CursorRing{4, 2}.paint(painter, row, m_scheme);
        const QRectF card(24, 76, width() - 48, 56);
        painter.setPen(QPen(Theme::stroke.in(m_scheme), 1));
        painter.setBrush(Theme::cardBG.in(m_scheme));
        painter.drawRoundedRect(card, 12, 12);
        painter.setPen(Theme::text.in(m_scheme));
        painter.drawText(card.adjusted(14, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("Board card under the cursor"));
        CursorRing{12, -3}.paint(painter, card, m_scheme);
    }

private:
    Scheme m_scheme;
};

TEST(CursorRingTest, DrawsInsideARowAndOutsideACard)
{
    EXPECT_EQ((CursorRing{4, 2}.outline(QRectF(0, 0, 100, 40))), QRectF(2, 2, 96, 36));
    EXPECT_EQ((CursorRing{12, -3}.outline(QRectF(0, 0, 100, 40))), QRectF(-3, -3, 106, 46));
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        SCOPED_TRACE(schemeName(scheme));
        CursorRingSample sample(scheme);
        const QImage image = drawInScheme(sample, scheme);
        // The ring's line lies just inside the row's inset edge, in the accent colour.
        const QColor line = image.pixelColor(180, 16 + 2);
        const QColor accent = Theme::accent.in(scheme);
        EXPECT_LE(std::abs(line.red() - accent.red()) + std::abs(line.green() - accent.green()) + std::abs(line.blue() - accent.blue()), 24);
        EXPECT_TRUE(image.save(renderPath(QStringLiteral("cursor-ring-") + QLatin1String(schemeName(scheme)))));
    }
}

} // namespace TaskKeyMonitorTests
