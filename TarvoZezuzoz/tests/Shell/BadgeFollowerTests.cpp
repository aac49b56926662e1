// The launcher badge following the app state: counted again after the changes it depends on, once
// per burst of changes, and empty while signed out or switched off.

#include "ShellFixture.h"

#include <TarvoZezuzoz/Platform/LauncherBadge.h>
#include <TarvoZezuzoz/Views/Shell/BadgeFollower.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace {

using namespace shelltest;

class BadgeFollowerTest : public ShellFixture {
protected:
    // A headless badge: it records what it would show without touching the session bus.
    LauncherBadge& badge()
    {
        if (!m_badge)
            m_badge = std::make_unique<LauncherBadge>(LauncherBadge::Options{QDBusConnection(QString()), defaults, true, QIcon(), {}});
        return *m_badge;
    }

    std::optional<QString> shown() { return badge().shown().value_or(std::optional<QString>(QStringLiteral("never applied"))); }

    BadgeFollower::Waiting waiting{2, 1};
    bool enabled = true;
    int counts = 0;

    std::unique_ptr<BadgeFollower> follow()
    {
        return std::make_unique<BadgeFollower>(
            state(), badge(), [this] {
                ++counts;
                return waiting;
            },
            [this] { return enabled; });
    }

private:
    std::unique_ptr<LauncherBadge> m_badge;
};

TEST_F(BadgeFollowerTest, SignedOutTheBadgeIsEmptyFromTheStart)
{
    launch({"app", "-mock", "YES"});
    const auto follower = follow();
    EXPECT_EQ(shown(), std::nullopt) << "the first count is applied at once, also when it is none";
}

TEST_F(BadgeFollowerTest, SignedInItFollowsWhatWaitsOnThePerson)
{
    livetest::FakeSocket socket = live();
    const auto follower = follow();
    EXPECT_EQ(shown(), QStringLiteral("3"));

    waiting = {150, 0};
    counts = 0;
    // Several changes in one turn of the event loop give one count.
    emit state().taskSource().tasksChanged();
    emit state().taskSource().tasksChanged();
    emit client().records().feedTasksChanged();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == QStringLiteral("99+"); }, 20000));
    EXPECT_EQ(counts, 1);

    enabled = false;
    emit state().taskSource().tasksChanged();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == std::nullopt; }, 20000)) << "switched off, no badge";
}

} // namespace
