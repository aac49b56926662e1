#include <TarvoZezuzoz/Models/GoalEditor/PromptLayers.h>

#include <QString>

namespace {

constexpr std::array<std::string_view, 3> promptRawValues{"planner", "builder", "reviewer"};

constexpr std::array<PromptRoleText, 3> promptRoleTexts{{
    {"Planning", "How the planner should plan: conventions, what a plan must cover."},
    {"Building", "What the builder must do: test commands, style, what not to touch."},
    {"Review", "What the review agent should check for."},
}};

std::optional<std::string> layerText(const std::optional<Wire::PromptAdditions>& additions, PromptLayers::Role role)
{
    if (!additions)
        return std::nullopt;
    std::string trimmed = trimmedText(roleText(*additions, role));
    if (trimmed.empty())
        return std::nullopt;
    return trimmed;
}

} // namespace

std::string trimmedText(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed().toStdString();
}

std::string_view rawValue(PromptLayers::Role role)
{
    return promptRawValues[std::size_t(role)];
}

std::optional<PromptLayers::Role> roleNamed(std::string_view raw)
{
    for (const PromptLayers::Role role : PromptLayers::roles)
        if (rawValue(role) == raw)
            return role;
    return std::nullopt;
}

const std::string& roleText(const Wire::PromptAdditions& additions, PromptLayers::Role role)
{
    switch (role) {
    case PromptLayers::Role::planner: return additions.planner;
    case PromptLayers::Role::builder: return additions.builder;
    case PromptLayers::Role::reviewer: break;
    }
    return additions.reviewer;
}

std::string& roleText(Wire::PromptAdditions& additions, PromptLayers::Role role)
{
    return const_cast<std::string&>(roleText(std::as_const(additions), role));
}

std::optional<Wire::PromptAdditions> trimmedPrompts(const Wire::PromptAdditions& additions)
{
    Wire::PromptAdditions trimmed{trimmedText(additions.planner), trimmedText(additions.builder), trimmedText(additions.reviewer)};
    if (trimmed.planner.empty() && trimmed.builder.empty() && trimmed.reviewer.empty())
        return std::nullopt;
    return trimmed;
}

const PromptRoleText& promptRoleText(PromptLayers::Role role)
{
    return promptRoleTexts[std::size_t(role)];
}

std::vector<PromptLayers> PromptLayers::all(const std::optional<Wire::PromptAdditions>& org,
                                            const std::optional<Wire::PromptAdditions>& goal)
{
    std::vector<PromptLayers> result;
    for (const Role role : roles)
        result.push_back({role, {{Source::builtIn, std::nullopt}, {Source::org, layerText(org, role)}, {Source::goal, layerText(goal, role)}}});
    return result;
}

std::optional<std::string> PromptLayers::textOf(Source source) const
{
    for (const Layer& layer : layers)
        if (layer.source == source)
            return layer.text;
    return std::nullopt;
}

PromptLayers::Status PromptLayers::status() const
{
    if (!goal())
        return Status::notSet;
    return org() ? Status::addsToOrg : Status::onlyAddition;
}
