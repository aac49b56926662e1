// Where the app names an agent kind it shows the kind's mark: the live session screen's toolbar.

#include "TaskSessionFixture.h"

namespace tasksessiontest {
namespace {

using ScreenMarks = TaskSessionFixture;

TEST_F(ScreenMarks, TheToolbarShowsTheSessionsAgent)
{
    struct Case {
        std::string agent;
        QString title;
    };
    const Case cases[] = {{"claude", "Claude Code"}, {"codex", "Codex"}, {"shell", "Shell"}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.agent);
        Wire::LiveSession live = claudeSession();
        live.session.agent = each.agent;
        goLiveAs(person("tester"), {studio("tester", {live})});
        auto* icon = find<AgentIcon>("liveAgentIcon");
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->agent(), each.agent);
        EXPECT_EQ(icon->accessibleName(), each.title);
        closeScreen();
    }
}

} // namespace
} // namespace tasksessiontest
