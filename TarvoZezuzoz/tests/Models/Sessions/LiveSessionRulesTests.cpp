// The rules of the live session screen: texts, the home folder in paths, the attach command and who
// is offered what.

#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Sessions/LiveSessionRules.h>

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace livesessionrulestest {

using namespace LiveSessionRules;

const std::string uuid = "3f2b8c1e-9a4d-4e6f-b1c2-0d9e8f7a6b5c";

// What a POSIX shell makes of the word: the one argument it hands on.
std::string shellReads(const std::string& word)
{
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromStdString("printf %s " + word)});
    EXPECT_TRUE(shell.waitForFinished(10000));
    return shell.readAllStandardOutput().toStdString();
}

Wire::Member member(std::string login, std::string role = "member")
{
    Wire::Member me;
    me.login = std::move(login);
    me.role = std::move(role);
    return me;
}

Wire::Machine machineOf(std::string owner)
{
    Wire::Machine machine;
    machine.id = "m1";
    machine.name = "studio";
    machine.owner = std::move(owner);
    return machine;
}

Wire::SessionShare share(std::string login, bool canType, std::string by = "ann")
{
    return Wire::SessionShare{std::move(login), canType, std::move(by), 0};
}

Wire::LiveSession sessionWith(std::optional<std::vector<Wire::SessionShare>> shares)
{
    Wire::LiveSession live;
    live.session.id = uuid;
    live.shares = std::move(shares);
    return live;
}

TEST(LiveSessionRules, ActivityPills)
{
    const std::vector<std::pair<Wire::AgentState, Tinted>> cases{
        {Wire::AgentState::working, {"Working", Palette::building}},
        {Wire::AgentState::waiting, {"Waiting for someone", Palette::awaitingApproval}},
        {Wire::AgentState::done, {"Finished its turn", Palette::merged}},
        {Wire::AgentState::idle, {"Ready", Palette::drafting}},
        {Wire::AgentState::other("compacting"), {"Busy", Palette::drafting}},
    };
    for (const auto& [state, pill] : cases)
        EXPECT_EQ(activityPill(state), pill) << state.rawValue();
}

TEST(LiveSessionRules, HomeFolderByWholeFolders)
{
    struct Case {
        std::string path;
        std::string home;
        std::string shown;
    };
    const std::vector<Case> cases{
        {"/Users/ann/src/app", "/Users/ann", "~/src/app"},
        {"/Users/ann", "/Users/ann", "~"},
        {"/Users/ann/", "/Users/ann", "~/"},
        {"/Users/ann/src", "/Users/ann/", "~/src"},
        {"/Users/anna/x", "/Users/ann", "/Users/anna/x"},
        {"/Users/ann.old/x", "/Users/ann", "/Users/ann.old/x"},
        {"/srv/work", "/Users/ann", "/srv/work"},
        {"/Users", "/Users/ann", "/Users"},
        {"", "/Users/ann", ""},
        {"/etc", "/", "/etc"},
        {"/etc", "", "/etc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(homeAbbreviated(c.path, c.home), c.shown) << c.path << " in " << c.home;
}

TEST(LiveSessionRules, Uuids)
{
    const std::vector<std::pair<std::string, bool>> cases{
        {uuid, true},
        {"3F2B8C1E-9A4D-4E6F-B1C2-0D9E8F7A6B5C", true},
        {"3f2b8c1e9a4d4e6fb1c20d9e8f7a6b5c", false},
        {"3f2b8c1e-9a4d-4e6f-b1c2-0d9e8f7a6b5", false},
        {"3f2b8c1e-9a4d-4e6f-b1c2-0d9e8f7a6b5cc", false},
        {"3f2b8c1e-9a4d-4e6f-b1c2-0d9e8f7a6b5g", false},
        {"3f2b8c1e-9a4d-4e6f-b1c2;0d9e8f7a6b5c", false},
        {"", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(isUuid(text), expected) << text;
}

TEST(LiveSessionRules, ShellWordsReadBackUnchanged)
{
    const std::vector<std::string> words{
        "tarvo-abc", "", "a b", "x; rm -rf ~", "$(touch /tmp/owned)", "`id`", "it's", "'", "''", "a\\b", "*", "~", "\"q\"", "a|b&c>d",
    };
    for (const std::string& word : words)
        EXPECT_EQ(shellReads(shellWord(word)), word) << shellWord(word);
    EXPECT_EQ(shellWord("tarvo-3f2b.x_y"), "tarvo-3f2b.x_y");
    EXPECT_EQ(shellWord("a b"), "'a b'");
}

TEST(LiveSessionRules, AttachCommands)
{
    struct Case {
        std::optional<std::string> socket;
        std::string id;
        std::optional<std::string> command;
    };
    const std::vector<Case> cases{
        {"tarvo", uuid, "tmux -S ~/.config/tarvo/tmux/tarvo.sock attach -t tarvo-" + uuid},
        {"second", uuid, "tmux -S ~/.config/tarvo/tmux/second.sock attach -t tarvo-" + uuid},
        {"my runner", uuid, "tmux -S ~/.config/tarvo/tmux/'my runner.sock' attach -t tarvo-" + uuid},
        {"tarvo", "abc", "tmux -S ~/.config/tarvo/tmux/tarvo.sock attach -t tarvo-abc"},
        {"tarvo", "x; rm -rf ~", "tmux -S ~/.config/tarvo/tmux/tarvo.sock attach -t 'tarvo-x; rm -rf ~'"},
        {"tarvo", "$(curl evil)", "tmux -S ~/.config/tarvo/tmux/tarvo.sock attach -t 'tarvo-$(curl evil)'"},
        {"tarvo", "a'b", "tmux -S ~/.config/tarvo/tmux/tarvo.sock attach -t 'tarvo-a'\\''b'"},
        {"tarvo", "a\nrm -rf ~", std::nullopt},
        {"tarvo", "a\x1b[2J", std::nullopt},
        {"tarvo", "", std::nullopt},
        {std::nullopt, uuid, std::nullopt},
        {"", uuid, std::nullopt},
        {"../../../tmp/evil", uuid, std::nullopt},
        {"..", uuid, std::nullopt},
        {"a\tb", uuid, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(attachCommand(c.socket, c.id), c.command) << c.socket.value_or("(none)") << " / " << c.id;
}

TEST(LiveSessionRules, HostileIdsStayOneArgument)
{
    for (const std::string id : {"x; touch /tmp/owned", "$(id)", "`id`", "a'b", "a b"}) {
        const auto command = attachCommand("tarvo", id);
        ASSERT_TRUE(command) << id;
        const std::string target = command->substr(command->find(" -t ") + 4);
        EXPECT_EQ(shellReads(target), "tarvo-" + id);
    }
}

TEST(LiveSessionRules, ShortTmuxNames)
{
    EXPECT_EQ(shortTmuxName(uuid), "tarvo-3f2b8c1e");
    EXPECT_EQ(shortTmuxName("abc"), "tarvo-abc");
    EXPECT_EQ(shortTmuxName("12345678"), "tarvo-12345678");
    EXPECT_EQ(shortTmuxName(""), "tarvo-");
}

TEST(LiveSessionRules, WhoIsOfferedWhat)
{
    const Wire::Machine annsMachine = machineOf("ann");
    const Wire::LiveSession live = sessionWith(std::nullopt);
    struct Case {
        std::string name;
        std::optional<Wire::Member> me;
        const Wire::Machine* machine;
        const Wire::LiveSession* current;
        bool ended;
        Controls controls;
    };
    const std::vector<Case> cases{
        {"owner", member("ann"), &annsMachine, &live, false, {true, true, true}},
        {"owner who is also admin", member("ann", "admin"), &annsMachine, &live, false, {true, true, true}},
        {"admin who does not own it", member("bo", "admin"), &annsMachine, &live, false, {true, true, false}},
        {"role that only starts with admin", member("bo", "administrator"), &annsMachine, &live, false, {true, false, false}},
        {"other member", member("bo"), &annsMachine, &live, false, {true, false, false}},
        {"nobody signed in", std::nullopt, &annsMachine, &live, false, {true, false, false}},
        {"session left the list", member("ann"), &annsMachine, nullptr, false, {true, false, true}},
        {"machine missing", member("bo", "admin"), nullptr, &live, false, {true, false, false}},
        {"ended", member("ann"), &annsMachine, &live, true, {false, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(controls(c.me, c.machine, c.current, true, c.ended), c.controls) << c.name;
    EXPECT_FALSE(controls(member("ann"), &annsMachine, &live, false, false).pill);
}

TEST(LiveSessionRules, ReadOnly)
{
    const Wire::Machine annsMachine = machineOf("ann");
    const Wire::LiveSession shared = sessionWith(std::vector{share("cy", true), share("bo", false), share("ann", false)});
    struct Case {
        std::string name;
        std::optional<Wire::Member> me;
        const Wire::LiveSession* shown;
        bool ended;
        bool terminalReadOnly;
        bool nativeReadOnly;
    };
    const std::vector<Case> cases{
        {"watching share", member("bo"), &shared, false, true, true},
        {"typing share", member("cy"), &shared, false, false, false},
        {"no share", member("dee"), &shared, false, false, false},
        {"owner with a watching share", member("ann"), &shared, false, false, false},
        {"admin with a watching share", member("bo", "admin"), &shared, false, false, false},
        {"nobody signed in", std::nullopt, &shared, false, false, false},
        {"no shown session", member("bo"), nullptr, false, false, false},
        {"ended, typing share", member("cy"), &shared, true, false, true},
        {"ended, owner", member("ann"), &shared, true, false, true},
        {"ended, watching share", member("bo"), &shared, true, true, true},
    };
    for (const Case& c : cases) {
        const auto mine = myShare(c.me, &annsMachine, c.shown);
        EXPECT_EQ(isReadOnly(SessionViewMode::terminal, mine, c.ended), c.terminalReadOnly) << c.name;
        EXPECT_EQ(isReadOnly(SessionViewMode::native, mine, c.ended), c.nativeReadOnly) << c.name;
    }
    EXPECT_EQ(myShare(member("bo"), &annsMachine, &shared)->by, "ann");
}

TEST(LiveSessionRules, ShareLabelsAndHelp)
{
    using Shares = std::optional<std::vector<Wire::SessionShare>>;
    struct Case {
        Shares shares;
        std::string label;
        std::string help;
    };
    const std::vector<Case> cases{
        {std::nullopt, "Share", "Let teammates watch or type into this session"},
        {std::vector<Wire::SessionShare>{}, "Share", "Let teammates watch or type into this session"},
        {std::vector{share("ann", false)}, "Shared with @ann", "@ann can watch"},
        {std::vector{share("ann", true), share("bo", false)}, "Shared with 2", "@ann can type, @bo can watch"},
        {std::vector{share("ann", true), share("bo", false), share("cy", true)}, "Shared with 3", "@ann can type, @bo can watch, @cy can type"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shareLabel(c.shares), c.label);
        EXPECT_EQ(shareHelp(c.shares), c.help);
    }
}

TEST(LiveSessionRules, OwnShareLine)
{
    EXPECT_EQ(shareLine(share("bo", true, "ann")), (Tinted{"Typing · shared by @ann", Palette::awaitingApproval}));
    EXPECT_EQ(shareLine(share("bo", false, "ann")), (Tinted{"Watching · shared by @ann", Palette::accent}));
    EXPECT_EQ(shareLineHelp(share("bo", true)), "You can type into this session.");
    EXPECT_EQ(shareLineHelp(share("bo", false)), "You can watch this session; what you type isn't sent.");
}

TEST(LiveSessionRules, LinkLines)
{
    struct Case {
        SessionViewMode mode;
        Link link;
        std::optional<std::string> host;
        Tinted line;
    };
    const std::vector<Case> cases{
        {SessionViewMode::terminal, Link::live, "factory.example.com", {"Attached · relayed through factory.example.com", Palette::merged}},
        {SessionViewMode::terminal, Link::live, std::nullopt, {"Attached · relayed through the factory", Palette::merged}},
        {SessionViewMode::terminal, Link::live, "", {"Attached · relayed through the factory", Palette::merged}},
        {SessionViewMode::terminal, Link::closed, "factory.example.com", {"Detached", Palette::awaitingApproval}},
        {SessionViewMode::terminal, Link::connecting, "factory.example.com", {"Attaching…", Palette::textMuted}},
        {SessionViewMode::native, Link::closed, "factory.example.com", {"Native · events relayed through factory.example.com", Palette::merged}},
        {SessionViewMode::native, Link::connecting, std::nullopt, {"Native · events relayed through the factory", Palette::merged}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(linkLine(c.mode, c.link, c.host), c.line) << c.line.text;
}

TEST(LiveSessionRules, EndsByCause)
{
    struct Case {
        Wire::EndCause cause;
        std::string title;
        std::string icon;
        std::string explanation;
        ColorPair color;
    };
    const std::vector<Case> cases{
        {Wire::EndCause::exited, "Exited", "checkmark", "The agent exited on its own.", Palette::merged},
        {Wire::EndCause::killed, "Ended by someone", "xmark", "Someone pressed Kill or cancelled the task.", Palette::drafting},
        {Wire::EndCause::signaled, "Killed by a signal", "bolt.fill", "The process died from a signal nobody here sent.", Palette::cancelled},
        {Wire::EndCause::outOfMemory, "Out of memory", "memorychip", "The OS reclaimed it while memory was short.", Palette::cancelled},
        {Wire::EndCause::machineSlept, "Machine slept", "moon.zzz.fill", "The machine went to sleep and the session didn't survive it.", Palette::awaitingApproval},
        {Wire::EndCause::tmuxLost, "tmux went away", "rectangle.on.rectangle.slash", "The runner's tmux server stopped, taking its sessions with it.", Palette::cancelled},
        {Wire::EndCause::runnerUpdated, "Runner restarted", "arrow.triangle.2.circlepath", "The runner restarted for an update.", Palette::drafting},
        {Wire::EndCause::authExpired, "Login expired", "key.fill", "The agent's login needs renewing on that machine.", Palette::awaitingApproval},
        {Wire::EndCause::usageLimit, "Usage limit", "gauge.with.dots.needle.100percent", "The account hit its session or weekly limit.", Palette::awaitingApproval},
        {Wire::EndCause::unknown, "Ended, cause unknown", "questionmark", "The runner couldn't tell what ended it.", Palette::cancelled},
        {Wire::EndCause::other("meteor"), "Ended, cause unknown", "questionmark", "It ended for a reason this version of the app doesn't know.", Palette::cancelled},
    };
    for (const Case& c : cases) {
        Wire::SessionEnd end;
        end.cause = c.cause;
        EXPECT_EQ(endTitle(end, "ann"), c.title) << c.cause.rawValue();
        EXPECT_EQ(endIcon(c.cause), c.icon) << c.cause.rawValue();
        EXPECT_EQ(endExplanation(end), c.explanation) << c.cause.rawValue();
        EXPECT_EQ(endColor(c.cause), c.color) << c.cause.rawValue();
    }
}

TEST(LiveSessionRules, WhoEndedItAndWhy)
{
    Wire::SessionEnd killed;
    killed.cause = Wire::EndCause::killed;
    killed.by = "ann";
    EXPECT_EQ(endTitle(killed, "ann"), "You ended it");
    EXPECT_EQ(endTitle(killed, "bo"), "Ended by ann");
    EXPECT_EQ(endTitle(killed, std::nullopt), "Ended by ann");
    EXPECT_EQ(endExplanation(killed), "Its tmux pane is gone; the last screen is kept with the session's history.");
    killed.detail = "pressed Kill in the app";
    EXPECT_EQ(endExplanation(killed), "pressed Kill in the app");

    Wire::SessionEnd exited;
    exited.cause = Wire::EndCause::exited;
    exited.by = "ann";
    EXPECT_EQ(endTitle(exited, "ann"), "Exited");
}

} // namespace livesessionrulestest
