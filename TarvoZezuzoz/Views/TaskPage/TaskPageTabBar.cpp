#include "TaskPageTabBar.h"

#include "TaskFocusView.h"

#include <TarvoZezuzoz/Components/ColorDot.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozMachines.h>
#include <TarvoZezuzoz/Models/Board/TaskProgress.h>
#include <TarvoZezuzoz/Models/ChangeSize.h>
#include <TarvoZezuzoz/Models/Machine.h>
#include <TarvoZezuzoz/Models/Sessions/SessionScript.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>

#include <QHBoxLayout>
#include <QPainter>


namespace {

QFont tabFont(bool selected)
{
    return Theme::font(13.5, selected ? QFont::DemiBold : QFont::Normal);
}

ThemeColor tabTitleColor(bool selected, bool enabled)
{
    if (selected)
        return Theme::text;
    return enabled ? Theme::textMuted : Theme::textFaint;
}

QWidget* tabBadgeView(const TaskPageBadge& badge, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("taskPage.tabBadge"));
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    if (badge.dot) {
        auto* dot = new ColorDot(*badge.dot, box);
        dot->setFixedSize(6, 6);
        line->addWidget(dot, 0, Qt::AlignVCenter);
    }
    QFont font = Theme::font(11.5);
    font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    // In a narrow page the badge's words give way, ending with an ellipsis, before its counts do.
    for (const TaskPageBadge::Piece& piece : badge.pieces)
        line->addWidget(&piece == &badge.pieces.front() ? ThemedLabel::elided(piece.text, piece.color, font, box)
                                                        : new ThemedLabel(piece.text, piece.color, font, box));
    return box;
}

} // namespace

TaskPageTabButton::TaskPageTabButton(const QString& title, TaskPageTab tab, QWidget* parent)
    : QAbstractButton(parent), m_tab(tab), m_title(new ThemedLabel(title, Theme::textMuted, tabFont(false), this)), m_row(new QHBoxLayout(this))
{
    setText(title);
    setObjectName(QStringLiteral("taskPage.tab.") + QString::fromUtf8(TaskPageLayout::tabName(tab).data()));
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A button asks for its whole width at least; a tab in a narrow page gives way, its badge first.
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    m_row->setContentsMargins(0, 0, 0, bottomInset);
    m_row->setSpacing(8);
    m_row->addWidget(m_title);
}

void TaskPageTabButton::show(bool selected, bool enabled, const TaskPageBadge& badge)
{
    m_selected = selected;
    m_enabled = enabled;
    m_title->setFont(tabFont(selected));
    m_title->setColor(tabTitleColor(selected, enabled));
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    delete m_badge;
    m_badge = nullptr;
    if (!badge.pieces.empty()) {
        m_badge = tabBadgeView(badge, this);
        m_row->addWidget(m_badge, 0, Qt::AlignVCenter);
    }
    update();
}

QString TaskPageTabButton::badgeText() const
{
    if (!m_badge)
        return {};
    QStringList texts;
    for (const auto* label : m_badge->findChildren<ThemedLabel*>())
        texts << label->text();
    return texts.join(QLatin1Char(' '));
}

void TaskPageTabButton::paintEvent(QPaintEvent*)
{
    if (!m_selected)
        return;
    QPainter(this).fillRect(QRect(0, height() - underlineHeight, width(), underlineHeight), Theme::text.in(*this));
}

TaskPageTabBar::TaskPageTabBar(TaskFocusView& page, QWidget* parent) : QWidget(parent), m_page(page)
{
    setObjectName(QStringLiteral("taskPage.tabBar"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(22);
    const std::pair<QString, TaskPageTab> tabs[] = {
        {tr("Overview"), TaskPageTab::overview}, {tr("Changes"), TaskPageTab::diff}, {tr("Session"), TaskPageTab::session}};
    for (const auto& [title, tab] : tabs) {
        auto* button = new TaskPageTabButton(title, tab, this);
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            if (button->canBeChosen())
                m_page.setTab(button->tab());
        });
        line->addWidget(button, 0, Qt::AlignBottom);
        m_buttons.push_back(button);
    }
    line->addStretch(1);
    refresh();
}

TaskPageTabButton* TaskPageTabBar::button(TaskPageTab tab) const
{
    for (TaskPageTabButton* button : m_buttons)
        if (button->tab() == tab)
            return button;
    return nullptr;
}

void TaskPageTabBar::refresh()
{
    const bool hasFiles = !m_page.diffFiles()->empty();
    button(TaskPageTab::overview)->show(m_page.tab() == TaskPageTab::overview, true, {});
    button(TaskPageTab::diff)->show(m_page.tab() == TaskPageTab::diff, hasFiles, changesBadge());
    button(TaskPageTab::session)->show(m_page.tab() == TaskPageTab::session, m_page.hasSession(), sessionBadge());
}

TaskPageBadge TaskPageTabBar::changesBadge() const
{
    const DiffFileList list = m_page.diffFiles();
    const std::vector<DiffFile>& files = *list;
    const ZezuzozTask* task = m_page.task();
    if (m_page.changesFailed())
        return {std::nullopt, {{tr("Changes didn't load"), Theme::textFaint}}};
    const std::optional<LineCounts> size = task ? changeSize(*task, files, m_page.diffLoaded()) : std::nullopt;
    if (!size)
        return {std::nullopt, {{tr("No changes yet"), Theme::textFaint}}};
    TaskPageBadge badge;
    if (!files.empty()) {
        const bool building = task->state == TaskState::building;
        badge.pieces.push_back(
            {QString::fromStdString(TaskPageLayout::changesCountText(files.size(), m_page.commitCount(), building)), Theme::textMuted});
    }
    badge.pieces.push_back({QString::fromStdString(TaskProgress::addedText(size->added)), Theme::State::merged});
    badge.pieces.push_back({QString::fromStdString(TaskProgress::removedText(size->removed)), Theme::State::cancelled});
    return badge;
}

TaskPageBadge TaskPageTabBar::sessionBadge() const
{
    const ZezuzozTask* task = m_page.task();
    if (!task)
        return {};
    AppState& state = m_page.state();
    if (m_page.signedIn() && task->worker) {
        const QString role = QString::fromStdString(task->worker->role);
        if (m_page.waiting())
            return {Theme::State::awaitingApproval, {{role + tr(" waiting for you"), Theme::State::awaitingApproval}}};
        const std::string machine = state.factory().machines().machineName(task->worker->machine);
        return {Theme::State::merged, {{role + tr(" live on ") + QString::fromStdString(machine), Theme::textMuted}}};
    }
    const SessionScript::Placement where = state.demo().sessionPlacement(task->id);
    if (where.machine && where.session) {
        if (std::holds_alternative<Machine::Offline>(where.machine->status))
            return {Theme::State::cancelled, {{tr("offline"), Theme::textMuted}}};
        return {Theme::State::merged, {{tr("live on ") + QString::fromStdString(where.machine->id), Theme::textMuted}}};
    }
    return {std::nullopt, {{tr("Not running"), Theme::textFaint}}};
}

void TaskPageTabBar::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(QRect(0, height() - 1, width(), 1), Theme::border.in(*this));
}
