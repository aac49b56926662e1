#include <TarvoZezuzoz/Models/PullRequest.h>

#include <array>
#include <string_view>

namespace {

struct StandardCheck {
    std::string_view name;
    std::string_view duration;
    bool required;
};

constexpr std::array<StandardCheck, 6> standardChecks{{
    {"lint", "0:41", true},
    {"typecheck", "1:12", true},
    {"unit tests", "2:38", true},
    {"e2e", "6:20", true},
    {"CodeQL", "3:04", false},
    {"preview deploy", "1:51", false},
}};

CICheck::Status standardStatus(const std::string& name, const std::set<std::string>& failing,
                               const std::set<std::string>& running)
{
    if (failing.contains(name))
        return CICheck::Status::failed;
    if (running.contains(name))
        return CICheck::Status::running;
    return CICheck::Status::passed;
}

} // namespace

std::vector<CICheck> CICheck::standard(const std::set<std::string>& failing, const std::set<std::string>& running)
{
    std::vector<CICheck> checks;
    for (const auto& row : standardChecks) {
        std::string name(row.name);
        const Status status = standardStatus(name, failing, running);
        std::string duration = status == Status::running ? std::string() : std::string(row.duration);
        checks.push_back({std::move(name), status, std::move(duration), row.required});
    }
    return checks;
}

std::vector<CICheck> CICheck::queued()
{
    std::vector<CICheck> checks;
    for (const auto& row : standardChecks)
        checks.push_back({std::string(row.name), Status::queued, {}, row.required});
    return checks;
}
