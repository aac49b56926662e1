#include "ShellTexts.h"

#include <array>
#include <utility>

using namespace SymbolLiterals;

namespace ShellTexts {
namespace {

struct PageRow {
    Destination::Kind kind;
    const char* title;
    Symbol symbol;
    const char* screen;
};

using Kind = Destination::Kind;

constexpr std::array pageRows{
    PageRow{Kind::goal, "", "list.bullet"_symbol, "goal"},
    PageRow{Kind::doc, "Docs", "doc.richtext"_symbol, "doc"},
    PageRow{Kind::inbox, "Inbox", "tray"_symbol, "inbox"},
    PageRow{Kind::myTasks, "My tasks", "checkmark.circle"_symbol, "mytasks"},
    PageRow{Kind::dayReport, "Day report", "doc.text"_symbol, "report"},
    PageRow{Kind::activity, "Activity", "waveform.path.ecg"_symbol, "activity"},
    PageRow{Kind::scratchpad, "Scratchpad", "note.text"_symbol, "scratchpad"},
    PageRow{Kind::usage, "Usage", "gauge.with.dots.needle.33percent"_symbol, "usage"},
    PageRow{Kind::statistics, "Statistics", "chart.bar.xaxis"_symbol, "statistics"},
    PageRow{Kind::needsHand, "Needs a hand", "hand.raised"_symbol, "hands"},
    PageRow{Kind::machines, "Machines", "cpu"_symbol, "machines"},
    PageRow{Kind::intake, "Requests", "tray.and.arrow.down"_symbol, "requests"},
    PageRow{Kind::allGoals, "All goals", "scope"_symbol, "goals"},
    PageRow{Kind::docs, "Docs", "doc.richtext"_symbol, "docs"},
    PageRow{Kind::decisions, "Decisions", "checkmark.seal"_symbol, "decisions"},
};

const PageRow& rowOf(Kind kind)
{
    for (const PageRow& row : pageRows)
        if (row.kind == kind)
            return row;
    return pageRows.front();
}

QString layoutScreen(GoalLayout layout)
{
    return QString::fromUtf8(rawValue(layout).data(), qsizetype(rawValue(layout).size())).toLower();
}

} // namespace

PageTitle pageTitle(Destination::Kind kind)
{
    const PageRow& row = rowOf(kind);
    return {QString::fromUtf8(row.title), row.symbol};
}

QString backTitle(const Destination& destination, const std::string& goalName)
{
    if (destination.kind() == Kind::goal)
        return QString::fromStdString(goalName);
    return pageTitle(destination.kind()).title;
}

QString screenName(const ScreenInputs& inputs)
{
    if (inputs.onboarding)
        return QStringLiteral("onboarding");
    if (inputs.taskFocused)
        return QStringLiteral("task.focus");
    QString name = QString::fromUtf8(rowOf(inputs.destination.kind()).screen);
    if (inputs.destination.kind() == Kind::goal) {
        name += QLatin1Char('.');
        name += layoutScreen(inputs.layout);
    }
    if (inputs.showInspector)
        name += QStringLiteral("+task.panel");
    return name;
}

QString archiveTitle(const std::string& goal)
{
    QString title = QStringLiteral("Archive ");
    title += QString::fromStdString(goal);
    title += QLatin1Char('?');
    return title;
}

QString archiveMessage(const std::vector<std::string>& unfinishedIds)
{
    constexpr std::size_t named = 6;
    QString message;
    for (std::size_t index = 0; index < unfinishedIds.size() && index < named; ++index) {
        if (index > 0)
            message += QStringLiteral(", ");
        message += QString::fromStdString(unfinishedIds[index]);
    }
    if (unfinishedIds.size() > named) {
        message += QStringLiteral(" and ");
        message += QString::number(unfinishedIds.size() - named);
        message += QStringLiteral(" more");
    }
    const bool one = unfinishedIds.size() == 1;
    message += one ? QStringLiteral(" isn't") : QStringLiteral(" aren't");
    message += QStringLiteral(" finished. Ending cancels ");
    message += one ? QStringLiteral("it") : QStringLiteral("them");
    message += QStringLiteral(": sessions stop and pull requests close. Cleaning up also removes ");
    message += one ? QStringLiteral("its worktree") : QStringLiteral("their worktrees");
    message += QStringLiteral(", but never anything uncommitted or unpushed. Letting them finish archives the goal and leaves the work running.");
    return message;
}

} // namespace ShellTexts
