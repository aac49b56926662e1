#pragma once

// The foldable sections of a task page, with the raw values their fold choices are kept under.

#include <string_view>

enum class TaskPageSection { banners, reviewSummary, doneWhen, autoReview, artifacts, mockups, brief, plan, timeline };

constexpr std::string_view rawValue(TaskPageSection section)
{
    switch (section) {
    case TaskPageSection::banners: return "banners";
    case TaskPageSection::reviewSummary: return "reviewSummary";
    case TaskPageSection::doneWhen: return "doneWhen";
    case TaskPageSection::autoReview: return "autoReview";
    case TaskPageSection::artifacts: return "artifacts";
    case TaskPageSection::mockups: return "mockups";
    case TaskPageSection::brief: return "brief";
    case TaskPageSection::plan: return "plan";
    case TaskPageSection::timeline: return "timeline";
    }
    return "";
}
