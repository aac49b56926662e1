// Addresses the app hands to the browser (Help, Check for Updates without an update demo): when no
// browser takes one, the person is told so in a toast instead of nothing happening.

#include <TarvoZezuzoz/Views/Shell/AppMenus.h>
#include <TarvoZezuzoz/Views/Shell/ShellCommands.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>

#include <QAction>

namespace {

class BrowserLinks : public statetest::StateFixture {
protected:
    BrowserLinks() { qunsetenv("TARVO_UPDATE_DEMO"); }
};

TEST_F(BrowserLinks, ALinkNoBrowserTookIsToldInAToast)
{
    struct Row {
        const char* name;
        std::function<void(ShellCommands&)> open;
    };
    const Row rows[] = {
        {"help", [](ShellCommands& commands) { commands.openUrl(QUrl(QString::fromLatin1(ShellCommands::helpAddress))); }},
        {"check for updates", [](ShellCommands& commands) { commands.checkForUpdates(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const bool taken : {true, false}) {
            ShellCommands commands(state());
            std::vector<QUrl> handed;
            commands.browser = [&](const QUrl& url) {
                handed.push_back(url);
                return taken;
            };
            state().setToast(std::nullopt);
            row.open(commands);
            EXPECT_EQ(handed, std::vector<QUrl>{QUrl(QString::fromLatin1(ShellCommands::helpAddress))});
            if (taken) {
                EXPECT_FALSE(state().toast().has_value());
                continue;
            }
            ASSERT_TRUE(state().toast().has_value());
            EXPECT_EQ(state().toast()->text, std::string("Couldn't open ") + ShellCommands::helpAddress + ": no browser took it.");
        }
    }
}

} // namespace
