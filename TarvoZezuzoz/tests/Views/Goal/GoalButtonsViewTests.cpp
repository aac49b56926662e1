// The follow star, scheduled and scout buttons as real widgets: what they draw in each state, what a
// click does, and pictures of them in both schemes.

#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Goal/FollowStarButton.h>
#include <TarvoZezuzoz/Views/Goal/ScheduledButton.h>
#include <TarvoZezuzoz/Views/Goal/ScoutButton.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace goaltest {
namespace {

using namespace SymbolLiterals;

Wire::ScoutRun scoutRun(Wire::ScoutState state, std::vector<std::string> tasks = {}, std::optional<std::string> error = std::nullopt)
{
    Wire::ScoutRun made;
    made.goal = "g1";
    made.state = std::move(state);
    made.tasks = std::move(tasks);
    made.error = std::move(error);
    return made;
}

void hover(QWidget& widget, bool over)
{
    if (over) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&widget, &leave);
    }
}

const ThemeColor goalColor = Theme::State::merged;

TEST(FollowStarButton, ShowsFollowingAndBrightensUnderThePointer)
{
    struct Case {
        const char* name;
        bool following;
        bool hovering;
        Symbol symbol;
        ThemeColor color;
    };
    const Case cases[] = {
        {"followedAway", true, false, "star.fill"_symbol, goalColor},
        {"followedOver", true, true, "star.slash"_symbol, goalColor},
        {"notFollowedAway", false, false, "star"_symbol, Theme::textMuted},
        {"notFollowedOver", false, true, "star"_symbol, Theme::text},
    };
    for (const Case& row : cases) {
        FollowStarButton star(row.following, goalColor);
        star.show();
        EXPECT_FALSE(star.hovering()) << row.name;
        hover(star, row.hovering);
        EXPECT_EQ(star.hovering(), row.hovering) << row.name;
        EXPECT_EQ(star.shownSymbol(), row.symbol) << row.name;
        EXPECT_EQ(star.shownColor(), row.color) << row.name;
        EXPECT_EQ(star.accessibleName(), QStringLiteral("Follow goal")) << row.name;
        EXPECT_EQ(star.accessibleValue(), row.following ? QStringLiteral("On") : QStringLiteral("Off")) << row.name;
        EXPECT_EQ(star.toolTip(), row.following ? QStringLiteral("Following: in your sidebar. Click to unfollow.")
                                                : QStringLiteral("Follow: put this goal in your sidebar"))
            << row.name;
        hover(star, false);
        EXPECT_FALSE(star.hovering()) << row.name;
    }
}

TEST(FollowStarButton, ItsWholeSquareTakesTheClick)
{
    FollowStarButton star(false, goalColor);
    star.show();
    EXPECT_EQ(star.size(), QSize(22, 22));
    int clicks = 0;
    QObject::connect(&star, &QAbstractButton::clicked, [&] { ++clicks; });
    for (const QPoint point : {QPoint(1, 1), QPoint(11, 11), QPoint(20, 20)})
        QTest::mouseClick(&star, Qt::LeftButton, {}, point);
    EXPECT_EQ(clicks, 3);
    EXPECT_FALSE(star.following()) << "the button only asks; the goal's state decides";
}

TEST(ScheduledButton, PillAndHelpFollowTheCount)
{
    struct Case {
        int count;
        QStringList texts;
        const char* help;
    };
    const Case cases[] = {
        {0, {QStringLiteral("Scheduled")}, "0 recurring or scheduled tasks"},
        {1, {QStringLiteral("Scheduled"), QStringLiteral("1")}, "1 recurring or scheduled task"},
        {12, {QStringLiteral("Scheduled"), QStringLiteral("12")}, "12 recurring or scheduled tasks"},
    };
    ScheduledButton button(0);
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    button.show();
    for (const Case& row : cases) {
        button.setCount(row.count);
        button.adjustSize();
        EXPECT_EQ(button.shownTexts(), row.texts) << row.count;
        EXPECT_EQ(button.toolTip(), QString::fromUtf8(row.help)) << row.count;
        EXPECT_EQ(button.height(), HeaderButton::buttonHeight);
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(2, 2));
    }
    EXPECT_EQ(clicks, 3) << "the corners take clicks too";
}

TEST(ScoutButton, FollowsTheRunAndCannotBeClickedWhileItRuns)
{
    const std::string scoutDoes = "Find this goal's leftovers still worth doing, and draft plans for them";
    const std::string longError(41, 'e');
    struct Case {
        const char* name;
        std::optional<Wire::ScoutRun> run;
        QStringList texts;
        bool enabled;
        bool spinner;
        std::optional<ThemeColor> resultColor;
        std::string help;
    };
    const Case cases[] = {
        {"none", std::nullopt, {QStringLiteral("Scout")}, true, false, std::nullopt, scoutDoes},
        {"running", scoutRun(Wire::ScoutState::running), {QStringLiteral("Scouting\u2026")}, false, true, std::nullopt, scoutDoes},
        {"done", scoutRun(Wire::ScoutState::done, {"T-1", "T-2", "T-3"}), {QStringLiteral("Scout"), QStringLiteral("3 plans drafted")}, true,
         false, Theme::textMuted, scoutDoes},
        {"failed", scoutRun(Wire::ScoutState::failed, {}, longError),
         {QStringLiteral("Scout"), QString::fromStdString(std::string(39, 'e')) + QStringLiteral("\u2026")}, true, false, Theme::State::cancelled,
         longError},
        {"failedWithoutError", scoutRun(Wire::ScoutState::failed), {QStringLiteral("Scout"), QStringLiteral("Scout failed")}, true, false,
         Theme::State::cancelled, ""},
        {"unknown", scoutRun(Wire::ScoutState::fromRaw("paused")), {QStringLiteral("Scout")}, true, false, std::nullopt, scoutDoes},
    };
    for (const Case& row : cases) {
        ScoutButton button(row.run);
        button.show();
        int clicks = 0;
        QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
        EXPECT_EQ(button.shownTexts(), row.texts) << row.name;
        EXPECT_EQ(button.isEnabled(), row.enabled) << row.name;
        EXPECT_EQ(button.findChild<QWidget*>(QStringLiteral("headerButton.spinner")) != nullptr, row.spinner) << row.name;
        if (row.resultColor) {
            EXPECT_EQ(button.items().back().color, *row.resultColor) << row.name;
        }
        EXPECT_EQ(button.toolTip().toStdString(), row.help) << row.name;
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(button.width() / 2, button.height() / 2));
        EXPECT_EQ(clicks, row.enabled ? 1 : 0) << row.name;
    }
}

TEST(ScoutButton, AFinishedRunReplacesTheSpinner)
{
    ScoutButton button(scoutRun(Wire::ScoutState::running));
    button.show();
    ASSERT_NE(button.findChild<QWidget*>(QStringLiteral("headerButton.spinner")), nullptr);
    button.setRun(scoutRun(Wire::ScoutState::done));
    EXPECT_EQ(button.findChild<QWidget*>(QStringLiteral("headerButton.spinner")), nullptr);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.shownTexts(), (QStringList{QStringLiteral("Scout"), QStringLiteral("Nothing left over")}));
}

TEST(GoalHeaderButtons, RenderInBothSchemes)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("goal-header-buttons"), [] {
        auto row = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(row.get());
        layout->setSpacing(8);
        layout->addWidget(new FollowStarButton(true, goalColor, row.get()));
        layout->addWidget(new FollowStarButton(false, goalColor, row.get()));
        layout->addWidget(new ScheduledButton(0, row.get()));
        layout->addWidget(new ScheduledButton(12, row.get()));
        layout->addWidget(new ScoutButton(std::nullopt, row.get()));
        layout->addWidget(new ScoutButton(scoutRun(Wire::ScoutState::running), row.get()));
        layout->addWidget(new ScoutButton(scoutRun(Wire::ScoutState::done, {"T-1"}), row.get()));
        layout->addWidget(new ScoutButton(scoutRun(Wire::ScoutState::failed, {}, "runner lost its session"), row.get()));
        return row;
    }));
}

} // namespace
} // namespace goaltest
