// The page a factory's window comes back to: the one the person left there (a goal by its id, or by a
// name an older version kept), and a goal page repaired when its goal went away.

#include "ShellFixture.h"

#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/Views/Shell/PageRestore.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <TarvoKit/Client/SavedZezuzoz.h>

#include <map>

namespace {

using namespace shelltest;
using Kind = Destination::Kind;

struct RestoreRow {
    const char* name;
    Destination current;
    std::vector<Goal> goals;
    std::optional<std::string> focusedGoal;
    std::optional<Destination> remembered;
    std::map<std::string, std::string> renamed;
    std::optional<Destination> expected;
};

Goal goalOf(std::string id, std::string name)
{
    Goal goal;
    goal.id = std::move(id);
    goal.name = std::move(name);
    return goal;
}

TEST(PageRestore, DestinationAfterSnapshot)
{
    const std::vector<Goal> goals{goalOf("g-launch", "Launch"), goalOf("g-polish", "Polish")};
    // Two goals of one name: a page kept by that name names neither.
    const std::vector<Goal> twins{goalOf("g-launch", "Launch"), goalOf("g-polish", "Polish"), goalOf("g-polish-2", "Polish")};
    const Destination launch = Destination::goal("g-launch");
    const Destination polish = Destination::goal("g-polish");
    const Destination inbox(Kind::inbox);
    const RestoreRow rows[] = {
        {"a remembered page that is not a goal", launch, goals, std::nullopt, Destination(Kind::decisions), {}, Destination(Kind::decisions)},
        {"the remembered page already shows", inbox, goals, std::nullopt, inbox, {}, std::nullopt},
        {"a remembered page wins over a missing goal", Destination::goal("g-gone"), goals, std::nullopt, inbox, {}, inbox},
        {"a remembered goal", launch, goals, std::nullopt, polish, {}, polish},
        {"a remembered goal of the same name as another", launch, twins, std::nullopt, Destination::goal("g-polish-2"), {},
         Destination::goal("g-polish-2")},
        {"a goal remembered by its name", launch, goals, std::nullopt, Destination::goal("Polish"), {}, polish},
        {"a goal remembered by a name two goals have", launch, twins, std::nullopt, Destination::goal("Polish"), {}, std::nullopt},
        {"a goal remembered by a name since renamed", launch, goals, std::nullopt, Destination::goal("Shine"), {{"Shine", "Polish"}}, polish},
        {"a remembered goal already current", polish, goals, std::nullopt, polish, {}, std::nullopt},
        {"a goal remembered by a name renamed to a name that is gone", launch, goals, std::nullopt, Destination::goal("Shine"),
         {{"Shine", "Sparkle"}}, std::nullopt},
        {"a remembered goal gone falls back to repairing the page", Destination::goal("g-gone"), goals, std::string("g-polish"),
         Destination::goal("g-vanished"), {}, polish},
        {"nothing remembered and the goal exists", launch, goals, std::nullopt, std::nullopt, {}, std::nullopt},
        {"the current goal shares its name with another", Destination::goal("g-polish-2"), twins, std::nullopt, std::nullopt, {},
         std::nullopt},
        {"nothing remembered on a fixed page", inbox, {}, std::nullopt, std::nullopt, {}, std::nullopt},
        {"the current goal went: the focused task's goal", Destination::goal("g-gone"), goals, std::string("g-polish"), std::nullopt, {},
         polish},
        {"the focused task's goal went too: the first goal", Destination::goal("g-gone"), goals, std::string("g-gone"), std::nullopt,
         {}, launch},
        {"no goals left: the inbox", Destination::goal("g-gone"), {}, std::nullopt, std::nullopt, {}, inbox},
        {"a stored page that names no goal any more and no goals", Destination::goal("g-gone"), {}, std::nullopt,
         Destination::goal("g-old"), {}, inbox},
    };
    for (const RestoreRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PageRestore::destinationAfterSnapshot(row.current, row.goals, row.focusedGoal, row.remembered, row.renamed), row.expected);
    }
}

class PageRestoreWindowTest : public ShellFixture {
protected:
    std::string lastPageKey()
    {
        std::string key = "lastPage.";
        key += SavedZezuzoz::key(*client().server());
        return key;
    }
};

TEST_F(PageRestoreWindowTest, TheFirstSnapshotBringsBackThePageLeftOnThatFactoryAndLaterPagesAreRemembered)
{
    state();
    signIn();
    appDefaults().setString(lastPageKey(), Destination::goal("g2").encoded());
    window();
    settle();
    EXPECT_SOON(state().isLoadingZezuzoz());
    EXPECT_SOON(!state().navigation().pageRestored()) << "nothing to restore before the factory's goals are known";

    livetest::FakeSocket socket = nextSocket();
    socket.sendText(livetest::text(Wire::ServerToClient(livetest::snapshot())));
    ASSERT_TRUE(livetest::waitUntil([&] { return client().hasSnapshot(); }));
    settle();
    EXPECT_EQ_SOON(state().navigation().destination(), Destination::goal("g2"));
    EXPECT_SOON(state().navigation().pageRestored());

    state().setDestination(Destination(Kind::decisions));
    settle();
    EXPECT_EQ_SOON(appDefaults().string(lastPageKey()), Destination(Kind::decisions).encoded()) << "the page now shown is remembered";
}

TEST_F(PageRestoreWindowTest, AFocusedTaskStaysOpenOverTheRestoredPage)
{
    livetest::FakeSocket socket = live();
    state().navigation().setPageRestored(false);
    appDefaults().setString(lastPageKey(), Destination(Kind::inbox).encoded());
    state().navigation().setFocusedTask(std::string("t1"));
    window();
    settle();
    EXPECT_EQ_SOON(state().navigation().destination(), Destination(Kind::inbox));
    EXPECT_EQ_SOON(state().navigation().focusedTask(), std::optional<std::string>("t1"));
}

// The onboarding, or a sign-in another launch handed over, can sign in to another factory while a
// task page is open: the page then resets as a switch does, to the page remembered there.
TEST_F(PageRestoreWindowTest, ASignInToAnotherFactoryLeavesTheTaskPageForThePageRememberedThere)
{
    livetest::FakeSocket socket = live();
    window();
    settle();
    state().openFocus("t1");
    settle();
    tarvo::fake::FakeFactory other;
    other.addMemberToken(std::string(memberToken));
    ZezuzozAPI::SignInResult there = signInResult();
    there.server = boost::urls::url(other.baseUrl());
    appDefaults().setString("lastPage." + SavedZezuzoz::key(there.server), Destination(Kind::decisions).encoded());

    client().signIn(there);
    EXPECT_FALSE(state().navigation().focusedTask()) << "no task of the old factory stays open";
    auto arrived = other.waitForConnection(livetest::Endpoint::Client);
    ASSERT_TRUE(arrived) << arrived.error();
    Wire::ServerToClientSnapshot elsewhere = livetest::snapshot();
    elsewhere.tasks = {livetest::task("o1")};
    arrived->sendText(livetest::text(Wire::ServerToClient(elsewhere)));
    ASSERT_TRUE(livetest::waitUntil([&] { return client().hasSnapshot(); }));
    settle();
    EXPECT_EQ_SOON(state().navigation().destination(), Destination(Kind::decisions));
    EXPECT_SOON(state().navigation().pageRestored());
    EXPECT_FALSE(state().navigation().focusedTask());
}

TEST_F(PageRestoreWindowTest, ADemoLaunchIsNeverTakenToARememberedPage)
{
    launch({"app", "-mock", "YES"});
    const Destination before = state().navigation().destination();
    window();
    settle();
    EXPECT_EQ_SOON(state().navigation().destination(), before);
    EXPECT_SOON(!state().navigation().pageRestored()) << "without a factory nothing is restored";
}

} // namespace
