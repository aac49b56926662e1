// Addresses the app hands to the browser (Help, Check for Updates without an update demo, a task's
// pull request, a link in Markdown text): when no browser takes one, the person is told so in a toast
// instead of nothing happening.

#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>
#include <TarvoZezuzoz/Views/Shared/ShellCommands.h>
#include <TarvoZezuzoz/Views/Shell/AppMenus.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QAction>

namespace {

class BrowserLinks : public statetest::TaskActionFixture {
protected:
    BrowserLinks() { qunsetenv("TARVO_UPDATE_DEMO"); }
};

TEST_F(BrowserLinks, ALinkNoBrowserTookIsToldInAToast)
{
    const std::string pullRequest = "https://github.com/acme/web/pull/42";
    ZezuzozTask task = statetest::sampleTask("A-1", TaskState::reviewing);
    task.pr = PullRequest{.number = 42, .state = PullRequest::State::open, .checks = {}, .link = pullRequest};
    useTasks({task});
    struct Row {
        const char* name;
        std::string address;
        std::function<void(ShellCommands&, AppState&)> open;
    };
    const Row rows[] = {
        {"help", ShellCommands::helpAddress,
         [](ShellCommands& commands, AppState&) { commands.openUrl(QUrl(QString::fromLatin1(ShellCommands::helpAddress))); }},
        {"check for updates", ShellCommands::helpAddress, [](ShellCommands& commands, AppState&) { commands.checkForUpdates(); }},
        {"a task's pull request", pullRequest, [](ShellCommands&, AppState& state) { state.operations().openPullRequest("A-1"); }},
        {"a link in Markdown", "https://example.com/notes", [](ShellCommands&, AppState& state) {
             MarkdownPreview preview(&state);
             preview.open(QStringLiteral("https://example.com/notes"));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const bool taken : {true, false}) {
            ShellCommands commands(state());
            std::vector<QUrl> handed;
            state().operations().browser = [&](const QUrl& url) {
                handed.push_back(url);
                return taken;
            };
            state().setToast(std::nullopt);
            row.open(commands, state());
            EXPECT_EQ(handed, std::vector<QUrl>{QUrl(QString::fromStdString(row.address))});
            if (taken) {
                EXPECT_FALSE(state().toast().has_value());
                continue;
            }
            ASSERT_TRUE(state().toast().has_value());
            EXPECT_EQ(state().toast()->text, "Couldn't open " + row.address + ": no browser took it.");
        }
    }
}

} // namespace
