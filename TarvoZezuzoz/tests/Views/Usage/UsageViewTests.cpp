#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Usage/UsageAccountCard.h>
#include <TarvoZezuzoz/Views/Usage/UsageBar.h>
#include <TarvoZezuzoz/Views/Usage/UsageCard.h>
#include <TarvoZezuzoz/Views/Usage/UsageView.h>
#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolTip>

#include <algorithm>

namespace usageviewtest {

using livetest::waitUntil;

class UsageViewTest : public statetest::StateFixture {
protected:
    UsageView& screen()
    {
        if (!m_screen) {
            m_screen = std::make_unique<UsageView>(state());
            m_screen->resize(1300, 1200);
            m_screen->show();
            settle();
        }
        return *m_screen;
    }

    static void settle()
    {
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }

    template <class T = QWidget>
    T* find(const QString& name)
    {
        return screen().findChild<T*>(name);
    }

    Wire::Machine machineWithUsage(std::uint64_t observedAt)
    {
        Wire::Machine machine;
        machine.id = "m1";
        machine.name = "studio";
        machine.owner = "tester";
        machine.online = true;
        Wire::AgentUsage usage;
        usage.agent = "claude";
        usage.plan = "max";
        usage.observedAt = observedAt;
        usage.source = "statusline";
        usage.windows = {{"5h", 42, 300, std::nullopt, std::nullopt}};
        machine.usage = {usage};
        return machine;
    }

    static QString firstCard() { return QStringLiteral("usage.card.") + QString::fromStdString(ZezuzozData::usageAccounts().front().id); }

    std::unique_ptr<UsageView> m_screen;
};

TEST_F(UsageViewTest, DemoShowsTheSampleAccountsWithTheForecast)
{
    EXPECT_FALSE(screen().live());
    EXPECT_EQ(screen().shownAccounts().size(), ZezuzozData::usageAccounts().size());
    ASSERT_NE(find<UsageAccountCard>(firstCard()), nullptr);
    EXPECT_TRUE(find<QWidget>("usage.banner")->isVisible());
    EXPECT_TRUE(find<ThemedLabel>("usage.banner.text")->text().contains("account runs out Tue 3 PM at this pace"));
    EXPECT_FALSE(find<QWidget>("usage.capHint")->isVisible());
    EXPECT_TRUE(find<QWidget>("usage.routing")->isVisible());
    screen().rule(1)->click();
    EXPECT_FALSE(screen().rule(1)->isChecked());
    EXPECT_TRUE(screen().rule(0)->isChecked());
}

// Every card of the page, the account cards among them, sits in the same frame: what it holds stays
// 20 inside its edges.
TEST_F(UsageViewTest, EveryCardHoldsItsContentInsideTheSameFrame)
{
    std::vector<QString> names{QStringLiteral("usage.sampleGoalTime"), QStringLiteral("usage.routing")};
    for (const UsageAccount& account : ZezuzozData::usageAccounts())
        names.push_back(QStringLiteral("usage.card.") + QString::fromStdString(account.id));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        auto* card = qobject_cast<UsageCard*>(find(name));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->contentsMargins(), QMargins(20, 20, 20, 20));
        for (const QWidget* part : card->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (part->isVisibleTo(card))
                EXPECT_TRUE(card->contentsRect().contains(part->geometry())) << part->metaObject()->className();
    }
    EXPECT_EQ(qobject_cast<UsageCard*>(find("usage.noReadings"))->contentsMargins(), QMargins(20, 20, 20, 20));
}

TEST_F(UsageViewTest, RefreshingASampleAccountMovesItsReading)
{
    screen();
    auto* card = find<UsageAccountCard>(firstCard());
    auto* refresh = card->findChild<QPushButton*>("usage.refresh");
    ASSERT_TRUE(refresh->isVisibleTo(card));
    const double before = card->account().windows.front().used;
    refresh->click();
    QTRY_VERIFY_WITH_TIMEOUT(card->account().windows.front().used > before, 5000);
    EXPECT_EQ(find<UsageAccountCard>(firstCard()), card);
    EXPECT_DOUBLE_EQ(card->account().windows.front().used, before + 0.01);
    EXPECT_EQ(card->account().updated, "just now");
    EXPECT_DOUBLE_EQ(screen().sampleAccounts().front().windows.front().used, before + 0.01);
}

// Each click turns the symbol once more and moves the sample's reading once more, however quickly
// the clicks come.
TEST_F(UsageViewTest, QuickRefreshesAddTheirTurnsAndTheirReadings)
{
    screen();
    auto* card = find<UsageAccountCard>(firstCard());
    auto* refresh = card->findChild<QPushButton*>("usage.refresh");
    const double before = card->account().windows.front().used;
    const QImage still = refresh->icon().pixmap(QSize(13, 13)).toImage();
    refresh->click();
    refresh->click();
    EXPECT_EQ(card->spin(), 720);
    QTRY_VERIFY_WITH_TIMEOUT(refresh->icon().pixmap(QSize(13, 13)).toImage() != still, 2000);
    QTRY_VERIFY_WITH_TIMEOUT(card->account().windows.front().used > before + 0.015, 5000);
    EXPECT_DOUBLE_EQ(card->account().windows.front().used, before + 0.02);
    QTRY_COMPARE_WITH_TIMEOUT(refresh->icon().pixmap(QSize(13, 13)).toImage(), still, 3000);
}

TEST_F(UsageViewTest, LiveWithoutReadingsSaysSoAndShowsTheGoalTime)
{
    factory.pushReply("GET", "/api/usage/goals",
                      tarvo::fake::Reply::json(200, R"([{"goal":"g1","name":"Launch","ms":5400000,"tasks":[{"id":"t1","ms":5400000}]},)"
                                                    R"({"goal":"g2","name":"Polish","ms":0,"tasks":[]}])"));
    livetest::FakeSocket socket = live();
    screen();
    EXPECT_TRUE(screen().live());
    EXPECT_TRUE(find<QWidget>("usage.noReadings")->isVisible());
    EXPECT_TRUE(find<QWidget>("usage.capHint")->isVisible());
    EXPECT_FALSE(find<QWidget>("usage.banner")->isVisible());
    EXPECT_FALSE(find<QWidget>("usage.routing")->isVisibleTo(&screen()));
    QTRY_VERIFY_WITH_TIMEOUT(find<QWidget>("usage.goalTime")->isVisible(), 5000);
}

TEST_F(UsageViewTest, LiveAccountsFollowTheMachinesAndHaveNoRefresh)
{
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(clock.wallNow().time_since_epoch()).count();
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.machines = {machineWithUsage(std::uint64_t(now))};
    livetest::FakeSocket socket = live(std::move(first));
    screen();
    auto* card = find<UsageAccountCard>("usage.card.claude-m1");
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->findChild<QPushButton*>("usage.refresh")->isVisibleTo(card));
    EXPECT_FALSE(find<QWidget>("usage.noReadings")->isVisible());
    Wire::Machine later = machineWithUsage(std::uint64_t(now) + 1000);
    later.usage[0].windows[0].usedPercent = 80;
    deliver(socket, Wire::ServerToClientMachineUpdated{later}, [&] { return client().feed().machines().front().usage[0].windows[0].usedPercent == 80; });
    settle();
    EXPECT_EQ_SOON(find<UsageAccountCard>("usage.card.claude-m1"), card);
    EXPECT_DOUBLE_EQ(card->account().windows.front().used, 0.8);
}

// A reading's age is true as time goes by, not only when the machine last reported.
TEST_F(UsageViewTest, TheReadingsAgeTicksOnWhileThePageIsOpen)
{
    clock.setWall(wallClock);
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(wallClock.time_since_epoch()).count();
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    // No tasks, whose own ages would make the page again on their own, and the goal time in before
    // the clock moves, as its answer makes the page again too.
    first.tasks.clear();
    first.machines = {machineWithUsage(std::uint64_t(now))};
    factory.pushReply("GET", "/api/usage/goals", tarvo::fake::Reply::json(200, R"([{"goal":"g1","name":"Launch","ms":5400000,"tasks":[]}])"));
    livetest::FakeSocket socket = live(std::move(first));
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>("usage.goalTime")->isVisible(); }));
    const auto updated = [&] { return find<QLabel>("usage.updated")->text(); };
    EXPECT_EQ(updated(), QStringLiteral("Updated now from studio"));
    wallClock += std::chrono::minutes(10);
    clock.setWall(wallClock);
    ASSERT_TRUE(timers->fire("ages"));
    EXPECT_EQ_SOON(updated(), QStringLiteral("Updated 10m from studio"));
}

TEST_F(UsageViewTest, UsageBarShowsADotForAnyUse)
{
    UsageBar bar;
    bar.resize(200, 12);
    bar.bind(0.004, Theme::accent, 0.5);
    EXPECT_EQ(bar.pace(), 0.5);
    const QImage drawn = bar.grab().toImage();
    EXPECT_NE(drawn.pixelColor(3, 6), drawn.pixelColor(20, 6));
}

// The plan cards mark the even pace and say so; the machines' meters mark a cap, which their own
// help text explains. Either marker stays whole inside the bar, at a full window or a 100% cap too.
TEST_F(UsageViewTest, UsageBarMarksTheEvenPaceOrACap)
{
    struct Row {
        const char* name;
        UsageBarLook look;
        int height;
        const char* help;
    };
    // The plan window comes last: a tooltip once shown fades out on a timer of its own.
    const Row rows[] = {{"machine meter", {5, UsageBarLook::Marker::cap}, 10, ""},
                        {"machine sheet", {7, UsageBarLook::Marker::cap}, 12, ""},
                        {"plan window", {}, 12, "Even pace for this point in the window"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UsageBar bar(row.look);
        bar.setPalette(Theme::palette(Scheme::light));
        bar.resize(200, bar.sizeHint().height());
        EXPECT_EQ(bar.height(), row.height);
        bar.bind(0.3, Theme::accent, 1.0);
        const QImage drawn = bar.grab().toImage();
        EXPECT_EQ(drawn.pixelColor(199, 0).rgb(), Theme::textFaint.in(Scheme::light).rgb()) << "the marker's top at the bar's end";
        bar.show();
        QHelpEvent help(QEvent::ToolTip, QPoint(199, row.height / 2), bar.mapToGlobal(QPoint(199, row.height / 2)));
        QCoreApplication::sendEvent(&bar, &help);
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), QString::fromLatin1(row.help));
    }
}

// The owner's place before the account's name: their avatar, or the person symbol when no owner is
// known, from the first binding on and after the owner comes and goes.
TEST_F(UsageViewTest, TheOwnerOrThePersonSymbolLeadsTheAccountName)
{
    UsageAccount account = ZezuzozData::usageAccounts().front();
    const auto leads = [](const UsageAccountCard& card) -> std::string {
        auto* name = card.findChild<ThemedLabel*>(QStringLiteral("usage.accountName"));
        if (!name)
            return "no name";
        for (QHBoxLayout* row : card.findChildren<QHBoxLayout*>())
            if (row->indexOf(name) > 0) {
                QWidget* first = row->itemAt(0)->widget();
                if (!first || !first->isVisibleTo(&card) || first->width() == 0)
                    return "nothing";
                if (auto* symbol = qobject_cast<SymbolView*>(first))
                    return std::string(symbol->symbol().name);
                return qobject_cast<AgentAvatar*>(first) ? "avatar" : "something else";
            }
        return "nothing";
    };
    const Agent owner = ZezuzozData::me();
    for (const std::vector<std::optional<Agent>>& owners : std::vector<std::vector<std::optional<Agent>>>{{std::nullopt, owner}, {owner, std::nullopt}}) {
        UsageAccountCard card;
        card.resize(560, 400);
        card.show();
        for (const std::optional<Agent>& shown : owners) {
            account.owner = shown;
            card.bind(account, {});
            card.bind(account, {});
            const std::string want = shown ? "avatar" : "person";
            EXPECT_EQ_SOON(leads(card), want);
            const QList<SymbolView*> symbols = card.findChildren<SymbolView*>();
            const auto marks = std::ranges::count_if(symbols, [](const SymbolView* mark) { return mark->symbol().name == "person"; });
            EXPECT_EQ(marks + card.findChildren<AgentAvatar*>(QString(), Qt::FindDirectChildrenOnly).size(), 1) << "one mark, bound twice";
        }
    }
}

TEST_F(UsageViewTest, RendersThePage)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("usage-demo"), [&] {
        auto view = std::make_unique<UsageView>(state());
        view->resize(1300, 1500);
        view->show();
        settle();
        return view;
    }));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("usage-account-card"), [&] {
        auto card = std::make_unique<UsageAccountCard>();
        card->bind(ZezuzozData::usageAccounts()[1], [](UsageAccount) {});
        card->resize(560, card->sizeHint().height());
        return card;
    }));
}

} // namespace usageviewtest
