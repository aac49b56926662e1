#include <TarvoZezuzoz/Models/TaskParts/TaskOriginRules.h>

#include <TarvoZezuzoz/Models/HandOff.h>

namespace TaskOriginRules {

std::vector<std::string> pieces(std::string_view value)
{
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start < value.size() && found.empty()) {
        const std::size_t mark = value.find('#', start);
        if (mark == std::string_view::npos) {
            found.emplace_back(value.substr(start));
            return found;
        }
        if (mark > start)
            found.emplace_back(value.substr(start, mark - start));
        start = mark + 1;
    }
    if (!found.empty() && start < value.size())
        found.emplace_back(value.substr(start));
    return found;
}

Target target(std::string_view id)
{
    if (id.find(':') == std::string_view::npos && id.find('/') == std::string_view::npos)
        return Target::task;
    return HandOff::isWebAddress(id) ? Target::web : Target::none;
}

std::vector<Entry> entries(const ZezuzozTask& task)
{
    std::vector<Entry> shown;
    if (task.splitFrom && !task.splitFrom->empty())
        shown.push_back({"arrow.triangle.branch", "Split from", *task.splitFrom, std::nullopt, target(*task.splitFrom)});
    const struct {
        const Wire::Boxed<std::string>& value;
        const char* symbol;
        const char* label;
    } cut[] = {
        {task.scoutedFrom, "binoculars", "Scouted from"},
        {task.followUpOf, "arrow.turn.down.right", "Follow-up of"},
    };
    for (const auto& origin : cut) {
        if (!origin.value)
            continue;
        const std::vector<std::string> parts = pieces(*origin.value);
        if (parts.empty())
            continue;
        const std::optional<std::string> note = parts.size() > 1 ? std::optional<std::string>("a review finding") : std::nullopt;
        shown.push_back({origin.symbol, origin.label, parts.front(), note, target(parts.front())});
    }
    return shown;
}

} // namespace TaskOriginRules
