#include "TaskPageHeader.h"

#include "TaskFocusView.h"

#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Components/ColorDot.h>
#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/Views/Risk/TaskRiskBadge.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskActionBar.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskActionsMenu.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskOrigin.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskOwnership.h>
#include <TarvoZezuzoz/Views/TaskParts/ViewerPill.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

} // namespace

TaskPageHeaderButton::TaskPageHeaderButton(const QString& title, Symbol icon, QWidget* parent) : QAbstractButton(parent)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    auto* line = bareRow(this, 5);
    line->setContentsMargins(sideInset, 0, sideInset, 0);
    auto* symbol = new SymbolView(icon, Theme::text, 10.5, this);
    auto* label = new ThemedLabel(title, Theme::text, Theme::font(12), this);
    m_symbol = symbol;
    m_title = label;
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    for (QWidget* part : {static_cast<QWidget*>(symbol), static_cast<QWidget*>(label)}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(part, 0, Qt::AlignVCenter);
    }
    setFixedHeight(height);
}

QSize TaskPageHeaderButton::sizeHint() const
{
    const int spacing = layout()->spacing();
    return {2 * sideInset + m_symbol->sizeHint().width() + spacing + m_title->sizeHint().width(), height};
}

QSize TaskPageHeaderButton::minimumSizeHint() const
{
    return {2 * sideInset + m_symbol->sizeHint().width(), height};
}

bool TaskPageHeaderButton::showsTitle() const
{
    return !m_title->isHidden();
}

void TaskPageHeaderButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    const bool shows = width() >= sizeHint().width();
    if (shows == showsTitle())
        return;
    m_title->setVisible(shows);
    setToolTip(shows ? QString() : text());
}

void TaskPageHeaderButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(pill, Theme::fill.in(*this));
    painter.setPen(QPen(Theme::stroke.in(*this), 1));
    painter.drawPath(pill);
}

TaskPageHeader::TaskPageHeader(TaskFocusView& page, QWidget* parent) : QWidget(parent), m_page(page)
{
    setObjectName(QStringLiteral("taskPage.header"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    AppState& state = m_page.state();
    const std::string& id = m_page.taskID();
    stack->addWidget(identityRow());
    m_title = ThemedLabel::wrapped(QString(), Theme::text, Theme::font(28, QFont::DemiBold), this, QStringLiteral("taskPage.title"));
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stack->addWidget(m_title);
    stack->addWidget(ownershipRow());
    stack->addWidget(new TaskOrigin(state, id, this));
    stack->addWidget(new TaskActionBar(state, id, this));
    refresh();
}

bool TaskPageHeader::showsOpenBranch(const ZezuzozTask& task, bool signedIn)
{
    return !signedIn || task.gitBranch.has_value();
}

QWidget* TaskPageHeader::identityRow()
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("taskPage.identity"));
    m_identity = bareRow(box, 8);
    m_id = new ThemedLabel(QString(), Theme::textMuted, Theme::monospacedFont(12.5), box);
    m_id->setObjectName(QStringLiteral("taskPage.id"));
    m_id->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_identity->addWidget(m_id);
    AppState& state = m_page.state();
    const std::string id = m_page.taskID();
    m_risk = new TaskRiskBadge(state, id, false, box);
    m_risk->setObjectName(QStringLiteral("taskPage.risk"));
    m_identity->addWidget(m_risk);
    m_identity->addStretch(1);
    m_openBranch = new TaskPageHeaderButton(tr("Open branch"), "arrow.triangle.branch"_symbol, box);
    m_openBranch->setObjectName(QStringLiteral("taskPage.openBranch"));
    connect(m_openBranch, &QAbstractButton::clicked, &state, [&state, id] { state.operations().openBranch(id); });
    m_identity->addWidget(m_openBranch);
    auto* link = new TaskPageHeaderButton(tr("Copy link"), "link"_symbol, box);
    link->setObjectName(QStringLiteral("taskPage.copyLink"));
    connect(link, &QAbstractButton::clicked, &state, [&state, id] { state.operations().copyLink(id); });
    m_identity->addWidget(link);
    m_identity->addWidget(new TaskActionsMenu(state, id, TaskActionsMenu::pageSide, box));
    return box;
}

QWidget* TaskPageHeader::ownershipRow()
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("taskPage.ownership"));
    auto* line = bareRow(box, 10);
    line->addWidget(new TaskOwnership(m_page.state(), m_page.taskID(), 20, box));
    line->addWidget(ThemedLabel::line(QStringLiteral("·"), Theme::textFaint, Theme::font(12), box));
    auto* goalBox = new QWidget(box);
    m_goalLine = bareRow(goalBox, 5);
    // In a narrow page the goal's name and the time give way, ending with an ellipsis.
    m_goal = ThemedLabel::elided(QString(), Theme::textMuted, Theme::font(12), goalBox);
    m_goal->setObjectName(QStringLiteral("taskPage.goal"));
    m_goalLine->addWidget(m_goal);
    line->addWidget(goalBox);
    line->addWidget(ThemedLabel::line(QStringLiteral("·"), Theme::textFaint, Theme::font(12), box));
    m_updated = ThemedLabel::elided(QString(), Theme::textMuted, Theme::font(12), box);
    m_updated->setObjectName(QStringLiteral("taskPage.updated"));
    line->addWidget(m_updated);
    line->addStretch(1);
    return box;
}

void TaskPageHeader::refresh()
{
    const ZezuzozTask* task = m_page.task();
    if (!task)
        return;
    m_id->setText(QString::fromStdString(task->id));
    m_title->setText(QString::fromStdString(task->title));
    m_updated->setText(QString::fromStdString(TaskPageLayout::updatedText(task->updated)));
    m_openBranch->setVisible(showsOpenBranch(*task, m_page.signedIn()));
    showAttention(*task);
    showViewer(*task);
    showGoal(*task);
}

// A raised hand wins over "needs you"; only one of them shows.
void TaskPageHeader::showAttention(const ZezuzozTask& task)
{
    const int wanted = task.hand ? 2 : (task.needsYou ? 1 : 0);
    if (wanted == m_shownAttention)
        return;
    m_shownAttention = wanted;
    delete m_attention;
    m_attention = nullptr;
    if (wanted == 2)
        m_attention = new NeedsHandBadge;
    else if (wanted == 1)
        m_attention = new NeedsYouBadge;
    if (m_attention) {
        m_attention->setObjectName(QStringLiteral("taskPage.attention"));
        m_identity->insertWidget(1, m_attention);
    }
}

// Only the first of the task's viewers shows.
void TaskPageHeader::showViewer(const ZezuzozTask& task)
{
    std::optional<Agent> wanted;
    if (!task.viewers.empty())
        wanted = task.viewers.front();
    if (wanted == m_shownViewer && (m_viewer != nullptr) == wanted.has_value())
        return;
    m_shownViewer = wanted;
    delete m_viewer;
    m_viewer = nullptr;
    if (!wanted)
        return;
    m_viewer = new ViewerPill(*wanted);
    m_viewer->setObjectName(QStringLiteral("taskPage.viewer"));
    m_identity->insertWidget(m_attention ? 2 : 1, m_viewer);
}

// A goal name that names no goal still shows, with a muted dot.
void TaskPageHeader::showGoal(const ZezuzozTask& task)
{
    const Goal goal = ZezuzozData::goal(m_page.state().liveData(), task.goalID);
    const bool known = goal.name == task.goalName;
    delete m_goalDot;
    m_goalDot = new ColorDot(known ? ThemeColor::of(goal.color) : Theme::textMuted);
    m_goalLine->insertWidget(0, m_goalDot, 0, Qt::AlignVCenter);
    m_goal->setText(QString::fromStdString(task.goalName));
}
