// Unattended permissions: the arguments of each mode and claude's pre-approved tools.
#include "agents/Unattended.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

agents::Unattended policy(Wire::UnattendedMode mode, Args commands = {}, Args connectors = {}) {
    agents::Unattended out;
    out.mode = mode;
    out.commands = std::move(commands);
    out.connectors = std::move(connectors);
    return out;
}

TEST(Unattended, PermissionArgumentsByModeAndAgent) {
    const struct {
        Wire::UnattendedMode mode;
        const char* agent;
        Args expected;
    } rows[] = {
        {Wire::UnattendedMode::ask, "claude", {}},
        {Wire::UnattendedMode::ask, "codex", {}},
        {Wire::UnattendedMode::ask, "mine", {}},
        {Wire::UnattendedMode::skip, "claude", {"--permission-mode", "bypassPermissions"}},
        {Wire::UnattendedMode::skip, "codex", {"--dangerously-bypass-approvals-and-sandbox"}},
        {Wire::UnattendedMode::skip, "Claude", {}},
        {Wire::UnattendedMode::project, "claude", {"--allowedTools=mcp__tarvo,Bash(git:*)", "--permission-mode", "auto"}},
        {Wire::UnattendedMode::project, "codex",
         {"--ask-for-approval", "on-request", "-c", "approvals_reviewer=\"auto_review\"", "--sandbox", "workspace-write",
          "-c", "sandbox_workspace_write.network_access=true"}},
        {Wire::UnattendedMode::project, "shell", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.agent) + " " + std::string(row.mode.rawValue()));
        EXPECT_EQ(agents::permission_args(row.agent, policy(row.mode)), row.expected);
    }
}

TEST(Unattended, AllowedToolsFromCommands) {
    const struct {
        const char* name;
        Args commands;
        Args connectors;
        std::string expected;
    } rows[] = {
        {"the documented five", {"npm test", "FOO=1 ./run.sh && git status", "sudo make install", "-x", "make lint; make test"},
         {}, "mcp__tarvo,Bash(git:*),Bash(npm:*),Bash(./run.sh:*),Bash(make:*)"},
        {"connectors first", {}, {"docs", "tracker"}, "mcp__tarvo,mcp__docs,mcp__tracker,Bash(git:*)"},
        {"quotes, dollars and a leading equals add nothing", {"'rm' -rf", "$x", "=x y", "a\"b"}, {},
         "mcp__tarvo,Bash(git:*)"},
        {"a subshell's program counts as a piece of its own", {"echo $(date)"}, {},
         "mcp__tarvo,Bash(git:*),Bash(echo:*),Bash(date:*)"},
        {"a path is allowed as it is", {"./scripts/check.sh --all"}, {}, "mcp__tarvo,Bash(git:*),Bash(./scripts/check.sh:*)"},
        {"pipes, subshells and lines", {"cat a | grep b", "(cd x && cargo build)\nnode x.js"}, {},
         "mcp__tarvo,Bash(git:*),Bash(cat:*),Bash(grep:*),Bash(cd:*),Bash(cargo:*),Bash(node:*)"},
        {"launchers never", {"env X=1 make", "bash -c x", "xargs rm", "nohup y", "command z", "exec q"}, {},
         "mcp__tarvo,Bash(git:*)"},
        {"assignments only", {"A=1 B=2", "   "}, {}, "mcp__tarvo,Bash(git:*)"},
        {"unicode white space separates", {"npm\u3000test"}, {}, "mcp__tarvo,Bash(git:*),Bash(npm:*)"},
        {"a bracket or a comma cannot widen the list", {"x),Bash(*", "a,b", "rm*"}, {}, "mcp__tarvo,Bash(git:*),Bash(x:*)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(agents::allowed_tools(policy(Wire::UnattendedMode::project, row.commands, row.connectors)),
                  row.expected);
    }
}

TEST(Unattended, WithConnectorsKeepsTheAutoAllowedInOrder) {
    std::vector<Wire::McpConnector> connectors(4);
    const char* names[] = {"b", "a", "b", "c"};
    const bool allowed[] = {true, false, true, true};
    for (std::size_t i = 0; i < connectors.size(); ++i) {
        connectors[i].name = names[i];
        connectors[i].autoAllow = allowed[i];
    }
    Wire::Unattended wire_policy;
    wire_policy.mode = Wire::UnattendedMode::project;
    wire_policy.commands = {"npm test"};
    const auto merged = agents::Unattended::with_connectors(wire_policy, connectors);
    EXPECT_EQ(merged.connectors, (Args{"b", "b", "c"}));
    EXPECT_EQ(merged.commands, Args{"npm test"});
}

}  // namespace
