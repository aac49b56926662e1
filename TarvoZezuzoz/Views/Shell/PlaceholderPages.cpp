#include "PlaceholderPages.h"

#include "ShellTexts.h"

#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <QVBoxLayout>

#include <array>

using namespace SymbolLiterals;

namespace PlaceholderPages {
namespace {

using Kind = Destination::Kind;

struct PageRow {
    Kind kind;
    const char* view;
    Symbol icon;
};

constexpr std::array pageRows{
    PageRow{Kind::goal, "GoalView", "list.bullet"_symbol},
    PageRow{Kind::doc, "DocPage", "doc.text"_symbol},
    PageRow{Kind::inbox, "InboxView", "tray"_symbol},
    PageRow{Kind::myTasks, "MyTasksView", "checkmark.circle"_symbol},
    PageRow{Kind::dayReport, "DayReportView", "doc.text"_symbol},
    PageRow{Kind::activity, "ActivityView", "list.bullet"_symbol},
    PageRow{Kind::scratchpad, "ScratchpadView", "pencil.line"_symbol},
    PageRow{Kind::usage, "UsageView", "eye"_symbol},
    PageRow{Kind::statistics, "StatisticsView", "list.bullet.indent"_symbol},
    PageRow{Kind::needsHand, "NeedsHandView", "hand.raised"_symbol},
    PageRow{Kind::machines, "MachinesView", "desktopcomputer"_symbol},
    PageRow{Kind::intake, "IntakeView", "tray.full"_symbol},
    PageRow{Kind::allGoals, "AllGoalsView", "list.bullet"_symbol},
    PageRow{Kind::docs, "DocsView", "doc.text"_symbol},
    PageRow{Kind::decisions, "DecisionsView", "checkmark.circle"_symbol},
};

QWidget* page(const QString& view, EmptyState state, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    holder->setObjectName(view);
    auto* layout = new QVBoxLayout(holder);
    layout->addStretch(1);
    auto* empty = new EmptyStateView(std::move(state), holder);
    empty->setObjectName(QStringLiteral("page.empty"));
    layout->addWidget(empty, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return holder;
}

} // namespace

QWidget* destinationPage(const Destination& destination, bool signedIn, QWidget* parent)
{
    const PageRow* row = &pageRows.front();
    for (const PageRow& candidate : pageRows)
        if (candidate.kind == destination.kind())
            row = &candidate;
    QString view = QString::fromLatin1(row->view);
    if (destination.kind() == Kind::machines && signedIn)
        view = QStringLiteral("LiveMachinesView");
    QString title = ShellTexts::pageTitle(destination.kind()).title;
    if (destination.kind() == Kind::goal)
        title = QString::fromStdString(destination.payload());
    EmptyState state{title, row->icon, std::nullopt, std::nullopt, std::nullopt};
    if (destination.kind() == Kind::doc)
        state.detail = QString::fromStdString(destination.payload());
    return page(view, std::move(state), parent);
}

QWidget* composePage(QWidget* parent)
{
    return page(QStringLiteral("ComposeView"), EmptyState{QStringLiteral("New task"), "plus"_symbol, std::nullopt, std::nullopt, std::nullopt},
                parent);
}

QWidget* taskPage(const std::string& id, const ZezuzozTask* task, bool signedIn, QWidget* parent)
{
    const QString shownId = QString::fromStdString(id);
    if (task)
        return page(QStringLiteral("TaskFocusView"),
                    EmptyState{QString::fromStdString(task->title), "doc.text"_symbol, shownId, std::nullopt, std::nullopt}, parent);
    QString detail = QStringLiteral("No task has the id ") + shownId;
    detail += signedIn ? QStringLiteral(" yet. Asking the factory…") : QStringLiteral(".");
    return page(QStringLiteral("TaskFocusView"),
                EmptyState{QStringLiteral("Task not found"), "exclamationmark.triangle.fill"_symbol, detail, std::nullopt, std::nullopt},
                parent);
}

QWidget* goalEditor(const std::string& target, QWidget* parent)
{
    const QString title = target.empty() ? QStringLiteral("New goal") : QString::fromStdString(target);
    return page(QStringLiteral("GoalEditorView"), EmptyState{title, "pencil.line"_symbol, std::nullopt, std::nullopt, std::nullopt}, parent);
}

QWidget* onboardingPage(QWidget* parent)
{
    return page(QStringLiteral("OnboardingView"),
                EmptyState{QStringLiteral("Welcome to Tarvo Zezuzoz"), "person"_symbol, std::nullopt, std::nullopt, std::nullopt}, parent);
}

QWidget* feedbackPage(QWidget* parent)
{
    return page(QStringLiteral("FeedbackSheet"),
                EmptyState{QStringLiteral("Send Feedback"), "bell"_symbol, std::nullopt, std::nullopt, std::nullopt}, parent);
}

QWidget* sharePopover(QWidget* anchor)
{
    QWidget* popover = page(QStringLiteral("SharePopover"),
                            EmptyState{QStringLiteral("Share"), "person"_symbol, std::nullopt, std::nullopt, std::nullopt}, anchor);
    popover->setWindowFlags(Qt::Popup);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setAutoFillBackground(true);
    return popover;
}

} // namespace PlaceholderPages
