#include <TarvoZezuzoz/Models/Settings/RepoScriptsRules.h>

#include <charconv>

namespace RepoScriptsRules {
namespace {

bool blankScript(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string trimmedTimeout(std::string_view text)
{
    const auto start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return {};
    const auto end = text.find_last_not_of(" \t");
    return std::string(text.substr(start, end - start + 1));
}

std::optional<std::uint32_t> timeoutOf(std::string_view text)
{
    const std::string trimmed = trimmedTimeout(text);
    std::uint32_t seconds = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), seconds);
    if (trimmed.empty() || error != std::errc() || end != trimmed.data() + trimmed.size())
        return std::nullopt;
    return seconds;
}

} // namespace

const std::array<ScriptField, 8>& scriptFields()
{
    static const std::array<ScriptField, 8> fields{{
        {"Create", "Makes the task's worktree, in place of the runner's own git worktree add.", &Wire::WorktreeScripts::create},
        {"Preflight", "Checks the machine can work on the repository before a task starts; a failure keeps the task waiting.",
         &Wire::WorktreeScripts::preflight},
        {"Preflight watch", "Files whose change runs the preflight again, one path or pattern a line.", &Wire::WorktreeScripts::preflightWatch},
        {"Setup", "Prepares a new worktree: installs dependencies, copies settings.", &Wire::WorktreeScripts::setup},
        {"Checks", "Runs before a change is offered for review: tests, linters.", &Wire::WorktreeScripts::checks},
        {"Teardown", "Runs when a task ends, before its worktree goes.", &Wire::WorktreeScripts::teardown},
        {"Archive", "Keeps what a finished task leaves behind, before its worktree is removed.", &Wire::WorktreeScripts::archive},
        {"Required paths", "Paths that must exist on a machine for it to take the repository's tasks, one a line.",
         &Wire::WorktreeScripts::requirePaths},
    }};
    return fields;
}

Form formOf(const Wire::RepoWorktreeScripts* stored)
{
    Form form;
    if (!stored)
        return form;
    for (std::size_t index = 0; index < scriptFields().size(); ++index)
        form.scripts[index] = (stored->scripts.*scriptFields()[index].member).value_or(std::string());
    if (stored->scripts.timeoutSecs && *stored->scripts.timeoutSecs > 0)
        form.timeout = std::to_string(*stored->scripts.timeoutSecs);
    if (stored->prompts) {
        form.planner = stored->prompts->planner;
        form.builder = stored->prompts->builder;
        form.reviewer = stored->prompts->reviewer;
    }
    return form;
}

std::optional<std::string> problem(const Form& form)
{
    if (trimmedTimeout(form.timeout).empty())
        return std::nullopt;
    const std::optional<std::uint32_t> seconds = timeoutOf(form.timeout);
    if (!seconds || *seconds == 0 || *seconds > maxTimeoutSecs)
        return "The time-out is a whole number of seconds, from 1 to 86400.";
    return std::nullopt;
}

Wire::ClientMessageReposScriptsSet message(const std::string& repo, const Form& form)
{
    Wire::WorktreeScripts scripts;
    for (std::size_t index = 0; index < scriptFields().size(); ++index)
        if (!blankScript(form.scripts[index]))
            scripts.*scriptFields()[index].member = form.scripts[index];
    scripts.timeoutSecs = timeoutOf(form.timeout);
    return {repo, scripts, Wire::PromptAdditions{form.planner, form.builder, form.reviewer}};
}

Editing Editing::start(const Form& reference)
{
    return {reference, reference, std::nullopt, false};
}

void Editing::takeReference(const Form& next)
{
    if (draft == reference || draft == next) {
        draft = next;
        changedElsewhere = false;
    } else if (next != reference) {
        changedElsewhere = true;
    }
    reference = next;
}

void Editing::revert()
{
    draft = reference;
    changedElsewhere = false;
}

} // namespace RepoScriptsRules
