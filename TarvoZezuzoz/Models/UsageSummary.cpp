#include <TarvoZezuzoz/Models/UsageSummary.h>

#include <cmath>

namespace UsageSummary {

const UsageWindow* sessionWindow(const UsageAccount& account)
{
    for (const UsageWindow& window : account.windows)
        if (window.span == "5h")
            return &window;
    return nullptr;
}

const UsageWindow* weekWindow(const UsageAccount& account)
{
    for (const UsageWindow& window : account.windows)
        if (window.label == "This week")
            return &window;
    return nullptr;
}

std::string title(const UsageAccount& account)
{
    std::string text = account.product == UsageProduct::codex ? "Codex" : "Claude Code";
    text += " · ";
    text += account.plan;
    text += " · ";
    text += account.accountName.value_or("unknown");
    return text;
}

std::string percent(double fraction)
{
    std::string text = std::to_string(std::llround(fraction * 100));
    text += '%';
    return text;
}

std::optional<std::string> text(const UsageAccount& account, bool compact)
{
    const UsageWindow* session = sessionWindow(account);
    if (!session)
        return std::nullopt;
    std::string line = percent(session->used);
    if (!compact)
        line += " session";
    if (const UsageWindow* week = weekWindow(account)) {
        line += " · ";
        line += percent(week->used);
        if (!compact)
            line += " week";
    }
    return line;
}

std::optional<UsageAccount> busiest(const std::vector<UsageAccount>& accounts, const std::optional<std::string>& me)
{
    std::vector<const UsageAccount*> candidates;
    std::vector<const UsageAccount*> mine;
    for (const UsageAccount& account : accounts) {
        if (!sessionWindow(account))
            continue;
        candidates.push_back(&account);
        const std::optional<std::string> login = account.owner ? account.owner->github : std::nullopt;
        if (login == me)
            mine.push_back(&account);
    }
    const std::vector<const UsageAccount*>& chosen = mine.empty() ? candidates : mine;
    const UsageAccount* pick = nullptr;
    for (const UsageAccount* account : chosen)
        if (!pick || sessionWindow(*account)->used > sessionWindow(*pick)->used)
            pick = account;
    return pick ? std::optional<UsageAccount>(*pick) : std::nullopt;
}

} // namespace UsageSummary
