// The chrome's refresh: changes from several of the state's families and from the factory in one
// turn of the event loop make one rebuild on the next, counted as due until then, so that what a
// test reads or renders after the window settled is the chrome rebuilt.

#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Shared/ShellChanges.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QObject>

namespace {

class ShellChanges : public statetest::StateFixture {};

TEST_F(ShellChanges, ManyChangesInOnePassMakeOneRebuildOnTheNext)
{
    launch({"app", "-mock", "YES"});
    AppState& app = state();
    QObject owner;
    int rebuilds = 0;
    followShellChanges(app, &owner, [&rebuilds] { ++rebuilds; });
    ASSERT_SOON(CoalescedCall::dueAnywhere() == 0) << "the state's own calls from its launch are made";

    emit app.taskSource().tasksChanged();
    emit app.navigation().changed();
    emit app.preferences().changed();
    emit app.sheets().changed();
    emit app.factory().statusChanged();
    emit app.factory().machinesChanged();

    EXPECT_EQ(rebuilds, 0) << "nothing is rebuilt in the pass that changes";
    EXPECT_EQ(CoalescedCall::dueAnywhere(), 1) << "six changes are one rebuild due";
    EXPECT_SOON(rebuilds == 1);
    EXPECT_EQ(CoalescedCall::dueAnywhere(), 0);
}

} // namespace
