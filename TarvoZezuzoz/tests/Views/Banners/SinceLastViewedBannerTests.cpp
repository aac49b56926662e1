// The since-last-viewed banner over the sample tasks: hidden with nothing new, the count and rows
// in both forms, who acted (by login, agents by exact name), "Mark as seen" and new entries after
// it, and renders of both forms.

#include "BannerFixture.h"

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/tests/Support/DrawnTexts.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace {

using namespace bannertest;

constexpr const char* taskID = "ATL-147";

ActivityItem byAgent(int index)
{
    return ActivityItem{ZezuzozData::agents().front().name, "Step " + std::to_string(index), std::to_string(index) + "m", std::nullopt};
}

std::vector<ActivityItem> agentEntries(int count)
{
    std::vector<ActivityItem> entries;
    for (int index = 1; index <= count; ++index)
        entries.push_back(byAgent(index));
    return entries;
}

class SinceLastViewedBannerTest : public BannerFixture {
protected:
    // The task seen with no activity, then `entries` arriving.
    void arrive(std::vector<ActivityItem> entries)
    {
        setActivity(taskID, {});
        state().inbox().markSeen(taskID);
        setActivity(taskID, std::move(entries));
    }
};

TEST_F(SinceLastViewedBannerTest, NothingNewTakesNoSpace)
{
    arrive({});
    SinceLastViewedBanner banner(state(), taskID, false);
    EXPECT_TRUE(banner.isHidden());
    SinceLastViewedBanner unknown(state(), "no-such-task", true);
    EXPECT_TRUE(unknown.isHidden());
}

TEST_F(SinceLastViewedBannerTest, CountsEveryChangeAndListsTheNewestInEachForm)
{
    struct Row {
        const char* name;
        int changes;
        bool compact;
        QString title;
        int rows;
        QStringList more;
    };
    const Row rows[] = {
        {"one", 1, false, QStringLiteral("1 change since you last looked"), 1, {}},
        {"two", 2, false, QStringLiteral("2 changes since you last looked"), 2, {}},
        {"twelve, full", 12, false, QStringLiteral("12 changes since you last looked"), 8, {}},
        {"five, compact", 5, true, QStringLiteral("5 changes since you last looked"), 1, {QStringLiteral("+4 more")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        arrive(agentEntries(row.changes));
        SinceLastViewedBanner banner(state(), taskID, row.compact);
        EXPECT_FALSE(banner.isHidden());
        EXPECT_EQ(banner.title(), row.title);
        EXPECT_EQ(banner.findChildren<QWidget*>(QStringLiteral("banner.row")).size(), row.rows);
        EXPECT_EQ(texts(banner, QStringLiteral("banner.more")), row.more);
        EXPECT_EQ(texts(banner, QStringLiteral("banner.text")).front(), QStringLiteral("  Step 1")) << "newest first";
        EXPECT_EQ(texts(banner, QStringLiteral("banner.lastViewed")), QStringList{QStringLiteral("earlier this session")});
    }
}

TEST_F(SinceLastViewedBannerTest, NamesWhoActedByLoginAndAgentsByTheirExactName)
{
    const Agent& teammate = ZezuzozData::oskar();
    const Agent& agent = ZezuzozData::agents().front();
    // Shares the teammate's first name but is nobody the organisation knows.
    const ActivityItem stranger{teammate.firstName(), "Left a note", "1m", std::nullopt};
    const ActivityItem shouted{QString::fromStdString(agent.name).toUpper().toStdString(), "Shouted", "2m", std::nullopt};
    const ActivityItem member{teammate.name, "Pushed a fix", "3m", teammate.github};
    const ActivityItem robot{agent.name, "Built it", "4m", std::nullopt};
    const ActivityItem mine{ZezuzozData::me().name, "Looked myself", "5m", ZezuzozData::me().github};
    arrive({stranger, shouted, member, robot, mine});
    SinceLastViewedBanner banner(state(), taskID, false);
    EXPECT_EQ(banner.title(), QStringLiteral("4 changes since you last looked")) << "the person's own entries are not news";
    EXPECT_EQ(texts(banner, QStringLiteral("banner.name")),
              (QStringList{QString::fromStdString(stranger.who), QString::fromStdString(shouted.who), QString::fromStdString(teammate.firstName()),
                           QString::fromStdString(agent.firstName())}));
    const auto rows = banner.findChildren<QWidget*>(QStringLiteral("banner.row"));
    ASSERT_EQ(rows.size(), 4);
    const std::vector<bool> avatars{false, false, true, true};
    for (qsizetype index = 0; index < rows.size(); ++index)
        EXPECT_EQ(rows[index]->findChild<QWidget*>(QStringLiteral("banner.avatar")) != nullptr, avatars[std::size_t(index)]) << index;
}

TEST_F(SinceLastViewedBannerTest, MarkAsSeenHidesItAndANewEntryBringsItBackWithOne)
{
    arrive(agentEntries(3));
    SinceLastViewedBanner banner(state(), taskID, false);
    banner.resize(520, 200);
    banner.show();
    auto* markSeen = banner.findChild<QWidget*>(QStringLiteral("banner.markSeen"));
    ASSERT_NE(markSeen, nullptr);
    QTest::mouseClick(markSeen, Qt::LeftButton, {}, QPoint(2, markSeen->height() / 2));
    EXPECT_TRUE(banner.isHidden());
    std::vector<ActivityItem> more = agentEntries(3);
    more.insert(more.begin(), ActivityItem{"Reviewer", "Asked for a test", "now", std::nullopt});
    setActivity(taskID, more);
    EXPECT_FALSE(banner.isHidden());
    EXPECT_EQ(banner.title(), QStringLiteral("1 change since you last looked"));
}

// The title keeps to one line wherever its row has room for it, as on a task page, and takes a
// second only in a column too narrow for it, whole on both.
TEST_F(SinceLastViewedBannerTest, TheTitleTakesASecondLineOnlyWhereItsRowIsTooShort)
{
    arrive(agentEntries(4));
    struct WidthCase {
        const char* name;
        bool compact;
        int width;
        bool oneLine;
    };
    const WidthCase cases[] = {{"a task page", false, 760, true}, {"a wide panel", true, 560, true}, {"the side panel", true, 340, false}};
    for (const WidthCase& row : cases) {
        SCOPED_TRACE(row.name);
        QWidget holder;
        auto* column = new QVBoxLayout(&holder);
        column->setContentsMargins(0, 0, 0, 0);
        auto* banner = new SinceLastViewedBanner(state(), taskID, row.compact, &holder);
        column->addWidget(banner);
        column->addStretch(1);
        holder.resize(row.width, 400);
        holder.show();
        auto* title = banner->findChild<QLabel*>(QStringLiteral("banner.title"));
        ASSERT_TRUE(title);
        EXPECT_SOON(banner->width() == row.width);
        const QStringList drawn = DrawnTexts::of(*title);
        EXPECT_EQ(drawn.size() == 1, row.oneLine) << drawn.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(drawn.join(QLatin1Char(' ')).simplified(), QStringLiteral("4 changes since you last looked"));
        EXPECT_LE(title->heightForWidth(title->width()), title->height()) << "every line it takes shows";
    }
}

TEST_F(SinceLastViewedBannerTest, RendersBothForms)
{
    std::vector<ActivityItem> entries = agentEntries(4);
    entries.insert(entries.begin(), ActivityItem{ZezuzozData::oskar().name, "Approved the plan", "2m", ZezuzozData::oskar().github});
    arrive(entries);
    for (const bool compact : {false, true}) {
        const QString name = compact ? QStringLiteral("since-last-viewed-compact") : QStringLiteral("since-last-viewed-full");
        EXPECT_TRUE(renderBothSchemes(name, [&] {
            auto holder = std::make_unique<QWidget>();
            auto* column = new QVBoxLayout(holder.get());
            column->setContentsMargins(16, 16, 16, 16);
            column->addWidget(new SinceLastViewedBanner(state(), taskID, compact, holder.get()));
            holder->resize(compact ? 340 : 560, compact ? 130 : 260);
            return holder;
        }));
    }
}

} // namespace

namespace {

class SinceLastViewedBannerLiveTest : public BannerFixture {
protected:
    SinceLastViewedBannerLiveTest() { launch({"app"}); }
};

TEST_F(SinceLastViewedBannerLiveTest, SignedInThePersonsOwnEntriesAreTheSignedInMembersByLogin)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    Wire::Member namesake = livetest::member("ldorvan-other");
    namesake.name = ZezuzozData::me().name;
    first.members.push_back(namesake);
    livetest::FakeSocket socket = live(first);
    state().inbox().markSeen("t1");

    Wire::Task updated = first.tasks.front();
    updated.events = {Wire::TaskEvent{"tester", "Answered the question", 1, {}},
                      Wire::TaskEvent{"mira", "Reviewed the plan", 2, {}},
                      Wire::TaskEvent{namesake.login, "Left a comment", 3, {}}};
    deliver(socket, Wire::ServerToClient(Wire::ServerToClientTaskUpdated{updated}),
        [&] { return state().taskSource().task("t1") && state().taskSource().task("t1")->activity.size() == 3; });

    SinceLastViewedBanner banner(state(), "t1", false);
    EXPECT_EQ(banner.title(), QStringLiteral("2 changes since you last looked"))
        << "the signed-in member's own entry is left out, the namesake of the sample person's is not";
    const QStringList names = texts(banner, QStringLiteral("banner.name"));
    EXPECT_EQ(names.size(), 2);
    EXPECT_TRUE(names.contains(QString::fromStdString(Agent{ZezuzozData::me().name}.firstName())));
    EXPECT_FALSE(names.contains(QStringLiteral("tester")));
    EXPECT_EQ(banner.findChildren<QWidget*>(QStringLiteral("banner.avatar")).size(), 2) << "both found by login";
}

} // namespace
