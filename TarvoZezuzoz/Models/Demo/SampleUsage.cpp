// The agent plan accounts of demo mode, with the windows the usage screens and the machines' limits
// read.

#include <TarvoZezuzoz/Models/Machine.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

namespace ZezuzozData {

namespace {

UsageWindow window(std::string label, std::string span, double used, std::string resetsIn, std::string resetsAt,
                   double elapsed, std::optional<std::string> runsOutAt = std::nullopt)
{
    return UsageWindow{std::move(label), std::move(span), used, std::move(resetsIn), std::move(resetsAt), elapsed,
        std::move(runsOutAt)};
}

std::vector<Agent> tarvoAgents(std::initializer_list<std::size_t> numbers)
{
    std::vector<Agent> list;
    for (const std::size_t number : numbers)
        list.push_back(agents().at(number - 1));
    return list;
}

UsageAccount personsClaude()
{
    UsageAccount account;
    account.id = claudeAccountID(me());
    account.product = UsageProduct::claudeCode;
    account.plan = "max";
    account.owner = me();
    account.accountName = "Personal";
    account.machines = {"mbp-14", "zezuzoz-mini"};
    account.windows = {window("Current session", "5h", 0.34, "2h 7m", "1:00 AM", 0.58),
        window("This week", "7d", 0.41, "15h 6m", "Sun 2:00 PM", 0.91),
        window("This week \u00B7 Fable", "7d", 0.12, "15h 6m", "Sun 2:00 PM", 0.91)};
    account.agents = tarvoAgents({1, 2, 3});
    account.updated = "just now";
    account.updatedFrom = "zezuzoz-mini";
    account.source = "From Claude Code's /usage every few minutes, and live from the status line of agent sessions.";
    return account;
}

UsageAccount teammatesClaude()
{
    UsageAccount account;
    account.id = claudeAccountID(oskar());
    account.product = UsageProduct::claudeCode;
    account.plan = "max";
    account.owner = oskar();
    std::string name = oskar().firstName();
    name += " \u00B7 shared";
    account.accountName = std::move(name);
    account.machines = {"oskar-studio"};
    account.windows = {window("Current session", "5h", 0.78, "48m", "11:41 PM", 0.84),
        window("This week", "7d", 0.63, "3d 10h", "Wed 9:00 AM", 0.5, "Tue 3 PM"),
        window("This week \u00B7 Fable", "7d", 0.05, "3d 10h", "Wed 9:00 AM", 0.5)};
    account.agents = tarvoAgents({4});
    account.updated = "4 min ago";
    account.updatedFrom = "oskar-studio";
    account.source = "Shared into the workspace by ";
    account.source += oskar().firstName();
    account.source += ". Tarvo only routes agents here while it has headroom.";
    return account;
}

UsageAccount personsCodex()
{
    UsageAccount account;
    account.id = codexAccountID(me());
    account.product = UsageProduct::codex;
    account.plan = "prolite";
    account.owner = me();
    account.accountName = "Personal";
    account.machines = {"mbp-16"};
    account.windows = {window("This week", "7d", 0.08, "6d 22h", "Sat 9:11 PM", 0.02)};
    account.agents = tarvoAgents({5});
    account.updated = "56 min ago";
    account.updatedFrom = "mbp-16";
    account.source = "Asked from Codex every few minutes, and after a Codex session runs.";
    account.freeResets = 2;
    return account;
}

UsageAccount unownedCodex()
{
    UsageAccount account;
    account.id = "codex-unknown";
    account.product = UsageProduct::codex;
    account.plan = "prolite";
    account.machines = {"mbp-14"};
    account.windows = {window("This week", "7d", 0, "6d 22h", "Sat 9:11 PM", 0.02)};
    account.updated = "2h ago";
    account.updatedFrom = "mbp-14";
    account.source = "From Codex's session files; it updates after a Codex session runs.";
    return account;
}

} // namespace

const std::vector<UsageAccount>& usageAccounts()
{
    static const std::vector<UsageAccount> accounts{personsClaude(), teammatesClaude(), personsCodex(), unownedCodex()};
    return accounts;
}

} // namespace ZezuzozData
