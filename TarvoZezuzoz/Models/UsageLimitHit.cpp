#include <TarvoZezuzoz/Models/UsageLimitHit.h>

#include <TarvoZezuzoz/Models/UsageSummary.h>

#include <algorithm>
#include <cmath>

namespace UsageLimitHit {

namespace {

constexpr double roundingSlack = 1e-9;

std::string productName(const UsageAccount& account)
{
    return account.product == UsageProduct::codex ? "Codex" : "Claude Code";
}

std::optional<std::string> reached(const UsageAccount& account, const UsageWindow* window,
                                   const std::optional<double>& limit, const char* which)
{
    if (!limit || !window || window->used < *limit)
        return std::nullopt;
    return productName(account) + which + std::to_string(wholePercent(window->used)) + "% (limit "
        + std::to_string(wholePercent(*limit)) + "%) · resets " + window->resetsAt;
}

} // namespace

int wholePercent(double fraction)
{
    return static_cast<int>(std::trunc(fraction * 100 + (fraction < 0 ? -roundingSlack : roundingSlack)));
}

std::optional<std::string> firstReached(const Machine& machine, const std::vector<UsageAccount>& accounts)
{
    for (const UsageLimit& limit : machine.limits) {
        const auto account = std::ranges::find(accounts, limit.accountID, &UsageAccount::id);
        if (account == accounts.end())
            continue;
        if (auto text = reached(*account, UsageSummary::sessionWindow(*account), limit.session, " session at "))
            return text;
        if (auto text = reached(*account, UsageSummary::weekWindow(*account), limit.weekly, " week at "))
            return text;
    }
    return std::nullopt;
}

} // namespace UsageLimitHit
