#include <TarvoZezuzoz/Models/Sessions/SlashCommands.h>

#include <algorithm>
#include <cctype>

namespace SlashCommands {

namespace {

std::string lowerCased(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

} // namespace

const std::vector<Command>& catalogue(std::string_view agent)
{
    static const std::vector<Command> claude{
        {"/rc", "Remote Control: continue this session from claude.ai/code or the Claude app"},
        {"/compact", "Summarise the conversation to free context"},
        {"/clear", "Clear the conversation"},
        {"/model", "Choose the model"},
        {"/context", "Show what fills the context window"},
        {"/cost", "Show this session's cost"},
        {"/help", "Claude Code's help"},
    };
    static const std::vector<Command> codex{
        {"/model", "Choose the model"},
        {"/approvals", "Choose what Codex may do without asking"},
        {"/compact", "Summarise the conversation to free context"},
        {"/new", "Start a new chat"},
        {"/diff", "Show the git diff"},
        {"/status", "Session settings and token usage"},
        {"/init", "Write an AGENTS.md"},
    };
    return agent == "codex" ? codex : claude;
}

std::vector<Command> matching(std::string_view typed, std::string_view agent)
{
    if (!typed.starts_with('/'))
        return {};
    const std::string query = lowerCased(typed.substr(1));
    const std::vector<Command>& all = catalogue(agent);
    if (query.empty())
        return all;
    std::vector<Command> starting;
    std::vector<Command> containing;
    for (const Command& entry : all) {
        const std::string name = lowerCased(entry.command);
        if (std::string_view(name).substr(1).starts_with(query))
            starting.push_back(entry);
        else if (name.find(query) != std::string::npos)
            containing.push_back(entry);
    }
    starting.insert(starting.end(), containing.begin(), containing.end());
    return starting;
}

std::optional<std::string> chosen(std::string_view typed, const std::vector<Command>& matches, int selected)
{
    if (matches.empty() || typed.find(' ') != std::string_view::npos)
        return std::nullopt;
    const bool typedExactly =
        std::any_of(matches.begin(), matches.end(), [typed](const Command& entry) { return entry.command == typed; });
    if (selected <= 0 && typedExactly)
        return std::string(typed);
    const auto position = std::min(std::size_t(std::max(selected, 0)), matches.size() - 1);
    return matches[position].command;
}

} // namespace SlashCommands
