#pragma once

// The foldable sections of a task page, with the raw values their fold choices are kept under.

#include <array>
#include <cstddef>
#include <string_view>

enum class TaskPageSection { banners, reviewSummary, doneWhen, autoReview, artifacts, mockups, brief, plan, timeline };

struct TaskPageSectionName {
    TaskPageSection section;
    std::string_view raw;
};

// Every section in the enum's order with its raw value, which stored folds and pending tabs name it by.
inline constexpr std::array<TaskPageSectionName, 9> taskPageSectionNames{{
    {TaskPageSection::banners, "banners"},
    {TaskPageSection::reviewSummary, "reviewSummary"},
    {TaskPageSection::doneWhen, "doneWhen"},
    {TaskPageSection::autoReview, "autoReview"},
    {TaskPageSection::artifacts, "artifacts"},
    {TaskPageSection::mockups, "mockups"},
    {TaskPageSection::brief, "brief"},
    {TaskPageSection::plan, "plan"},
    {TaskPageSection::timeline, "timeline"},
}};

static_assert([] {
    for (std::size_t i = 0; i < taskPageSectionNames.size(); ++i)
        if (taskPageSectionNames[i].section != TaskPageSection(i))
            return false;
    return taskPageSectionNames.back().section == TaskPageSection::timeline;
}(), "the names list every section in the enum's order");

constexpr std::string_view rawValue(TaskPageSection section)
{
    return taskPageSectionNames[static_cast<std::size_t>(section)].raw;
}
