// Who an activity entry names: members by login, agents by their exact name, never by first name.

#include <TarvoZezuzoz/Models/Banners/ActivityIdentity.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <gtest/gtest.h>

namespace {

Agent identityPerson(std::string name, std::string login)
{
    Agent agent;
    agent.name = std::move(name);
    agent.isHuman = true;
    agent.github = std::move(login);
    return agent;
}

TEST(ActivityIdentity, FindsMembersByLoginAndAgentsByExactName)
{
    const Agent ada = identityPerson("Ada Quill", "ada");
    // Shares Ada's first name and comes first.
    const Agent adaBerg = identityPerson("Ada Berg", "aberg");
    const std::vector<Agent> people{adaBerg, ada};
    const Agent& agent = ZezuzozData::agents().front();
    struct Row {
        const char* name;
        ActivityItem entry;
        std::optional<std::string> found;
    };
    const Row rows[] = {
        {"a member by login", {"Ada", "Pushed", "now", "ada"}, "Ada Quill"},
        {"a member whose name changed, by login", {"Ada Q.", "Pushed", "now", "ada"}, "Ada Quill"},
        {"an unknown login", {"Ada Quill", "Pushed", "now", "stranger"}, std::nullopt},
        {"a first name alone", {"Ada", "Pushed", "now", std::nullopt}, std::nullopt},
        {"a full name without a login", {"Ada Quill", "Pushed", "now", std::nullopt}, std::nullopt},
        {"an agent by its full name", {agent.name, "Built", "now", std::nullopt}, agent.name},
        {"an agent acting under a login no member has", {agent.name, "Built", "now", "builder"}, agent.name},
        {"an agent in other letter case", {QString::fromStdString(agent.name).toUpper().toStdString(), "Built", "now", std::nullopt},
         std::nullopt},
        {"the reviewer", {ZezuzozData::reviewer().name, "Reviewed", "now", std::nullopt}, ZezuzozData::reviewer().name},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<Agent> found = ZezuzozData::identity(row.entry, people);
        EXPECT_EQ(found ? std::optional(found->name) : std::nullopt, row.found);
    }
}

} // namespace
