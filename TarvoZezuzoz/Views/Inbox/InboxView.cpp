#include "InboxView.h"

#include "InboxLineDelegate.h"
#include "InboxRows.h"

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/CountPill.h>
#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Components/Avatar/Facepile.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/SegmentWell.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Components/ToastClearance.h>
#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/ChangeStream.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/GoalLists/GoalMenus.h>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QShortcut>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

CountPill::Look chipLook()
{
    return CountPill::Look{28, 10, 12.5, std::nullopt, Theme::fillSelected, Theme::textMuted, Theme::text};
}

CountPill::Look scopeLook()
{
    return CountPill::Look{28, 10, 12.5, 6.0, Theme::cardBG, Theme::textMuted, Theme::textMuted};
}

} // namespace

InboxList::InboxList(AppState& state, InboxRows& rows, InboxLineDelegate& delegate, QWidget* parent)
    : QListView(parent), m_state(state), m_rows(rows), m_delegate(delegate)
{
    setObjectName(QStringLiteral("inbox.list"));
    setModel(&rows);
    setItemDelegate(&delegate);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

QRect InboxList::actionButton(int row) const
{
    const QModelIndex index = m_rows.index(row);
    if (!index.isValid() || !m_rows.line(row).item)
        return {};
    return m_delegate.actionButton(visualRect(index), m_rows.line(row));
}

void InboxList::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index.isValid() || !m_rows.line(index.row()).item)
        return QListView::mouseReleaseEvent(event);
    if (!InboxLineDelegate::column(visualRect(index)).contains(event->position().toPoint()))
        return;
    if (actionButton(index.row()).contains(event->position().toPoint())) {
        emit actionClicked(index.row());
        return;
    }
    const std::string taskID = m_rows.line(index.row()).item->taskID;
    m_state.navigation().setKeyboardCursor(taskID);
    m_state.toggleTask(taskID);
}

void InboxList::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || !m_rows.line(index.row()).item || actionButton(index.row()).contains(event->position().toPoint()))
        return;
    if (m_state.navigation().taskOpening() == Navigation::TaskOpening::panel)
        m_state.openFocus(m_rows.line(index.row()).item->taskID);
}

InboxView::InboxView(AppState& state, QWidget* parent) : QWidget(parent), m_state(state), m_refresh(*this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("InboxView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 22, 0, 0);
    layout->setSpacing(0);
    auto* header = new QWidget(this);
    header->setMaximumWidth(InboxLineDelegate::columnMaximum);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(InboxLineDelegate::sidePadding, 0, InboxLineDelegate::sidePadding, 22);
    headerLayout->setSpacing(14);
    headerLayout->addLayout(buildTitleRow(*header));
    headerLayout->addWidget(buildChips(*header));
    layout->addWidget(header);
    m_rows = new InboxRows(this);
    m_delegate = new InboxLineDelegate(state, this);
    m_list = new InboxList(state, *m_rows, *m_delegate, this);
    layout->addWidget(m_list, 1);
    m_caughtUpHolder = new QWidget(this);
    m_caughtUpHolder->setObjectName(QStringLiteral("inbox.caughtUp"));
    auto* caughtUpLayout = new QVBoxLayout(m_caughtUpHolder);
    caughtUpLayout->setContentsMargins(0, 60, 0, 32);
    caughtUpLayout->addStretch(1);
    layout->addWidget(m_caughtUpHolder, 1);
    connectActions();
    refresh();
}

// The title and the sentence under it, and on the right the scope and goal pickers.
QLayout* InboxView::buildTitleRow(QWidget& header)
{
    auto* titleRow = new QHBoxLayout;
    auto* titleColumn = new QVBoxLayout;
    titleColumn->setSpacing(6);
    auto* title = ThemedLabel::line(QStringLiteral("Inbox"), Theme::text, Theme::font(24, QFont::DemiBold), &header, QStringLiteral("inbox.title"));
    m_sentence = ThemedLabel::line(QString(), Theme::textMuted, Theme::font(13.5), &header, QStringLiteral("inbox.sentence"));
    titleColumn->addWidget(title);
    titleColumn->addWidget(m_sentence);
    titleRow->addLayout(titleColumn);
    titleRow->addStretch(1);
    auto* scopeWell = new SegmentWell(8, &header);
    scopeWell->setObjectName(QStringLiteral("inbox.scope"));
    ToastClearance::keepClear(*scopeWell);
    auto* scopeLayout = new QHBoxLayout(scopeWell);
    scopeLayout->setContentsMargins(2, 2, 2, 2);
    scopeLayout->setSpacing(2);
    m_forYou = new CountPill(QStringLiteral("For you"), scopeLook(), scopeWell);
    m_forYou->setObjectName(QStringLiteral("inbox.scope.mine"));
    m_team = new CountPill(QStringLiteral("Team"), scopeLook(), scopeWell);
    m_team->setObjectName(QStringLiteral("inbox.scope.team"));
    scopeLayout->addWidget(m_forYou);
    scopeLayout->addWidget(m_team);
    auto* scopeColumn = new QVBoxLayout;
    scopeColumn->setSpacing(8);
    scopeColumn->addWidget(scopeWell, 0, Qt::AlignRight);
    m_goalScope = new GoalScopeMenu(m_state, &header);
    m_goalScope->setObjectName(QStringLiteral("inbox.goalScope"));
    ToastClearance::keepClear(*m_goalScope);
    scopeColumn->addWidget(m_goalScope, 0, Qt::AlignRight);
    titleRow->addLayout(scopeColumn);
    titleRow->setAlignment(scopeColumn, Qt::AlignTop);
    return titleRow;
}

// A chip per kind of item after All, each narrowing the list to its kind.
QWidget* InboxView::buildChips(QWidget& header)
{
    m_chipRow = new QWidget(&header);
    m_chipRow->setObjectName(QStringLiteral("inbox.chips"));
    ToastClearance::keepClear(*m_chipRow);
    auto* chipLayout = new QHBoxLayout(m_chipRow);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    chipLayout->setSpacing(6);
    m_allChip = new CountPill(QStringLiteral("All"), chipLook(), m_chipRow);
    m_allChip->setObjectName(QStringLiteral("inbox.chip.all"));
    chipLayout->addWidget(m_allChip);
    connect(m_allChip, &QAbstractButton::clicked, this, [this] { setScope(InboxScreen::choosingKind(m_scope, std::nullopt)); });
    for (const InboxItem::Kind kind : allInboxKinds) {
        auto* chip = new CountPill(fromView(InboxScreen::look(kind).chipLabel), chipLook(), m_chipRow);
        chip->setObjectName(QStringLiteral("inbox.chip.") + fromView(name(kind)));
        chip->setSymbol(InboxScreen::look(kind).symbol, inboxKindColor(kind));
        chipLayout->addWidget(chip);
        connect(chip, &QAbstractButton::clicked, this, [this, kind] { setScope(InboxScreen::choosingKind(m_scope, kind)); });
        m_chips[static_cast<std::size_t>(kind)] = chip;
    }
    chipLayout->addStretch(1);
    return m_chipRow;
}

// The scope buttons, the rows' actions and the A key, and the state changes the list follows.
void InboxView::connectActions()
{
    connect(&m_state.liveData(), &LiveData::peopleChanged, this, &InboxView::scheduleRefresh);
    connect(m_forYou, &QAbstractButton::clicked, this, [this] { setScope(InboxScreen::choosingScope(m_scope, true)); });
    connect(m_team, &QAbstractButton::clicked, this, [this] { setScope(InboxScreen::choosingScope(m_scope, false)); });
    connect(m_list, &InboxList::actionClicked, this, [this](int row) {
        if (const InboxItem* item = m_rows->line(row).item)
            act(*item);
    });
    auto* primary = new QShortcut(QKeySequence(Qt::Key_A), this);
    primary->setContext(Qt::WidgetWithChildrenShortcut);
    connect(primary, &QShortcut::activated, this, &InboxView::performPrimary);

    connect(&m_state.taskSource(), &TaskSource::tasksChanged, this, &InboxView::scheduleRefresh);
    connect(&m_state.preferences(), &Preferences::changed, this, &InboxView::scheduleRefresh);
    connect(&m_state.goals(), &GoalList::changed, this, &InboxView::scheduleRefresh);
    connect(&m_state.demo(), &DemoOrganisation::changed, this, &InboxView::scheduleRefresh);
    connect(&m_state.inbox(), &InboxState::dismissedChanged, this, &InboxView::scheduleRefresh);
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, &InboxView::scheduleRefresh);
    connect(&m_state.navigation(), &Navigation::changed, m_rows, &InboxRows::repaintAll);
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& posted, const QVariant& object) {
        if (posted != fromView(demoName) || object.typeId() != QMetaType::QString)
            return;
        setScope(InboxScreen::fromDemoWord(m_scope, object.toString().toStdString()));
    });
}

void InboxView::refreshNow()
{
    m_refresh.cancel();
    refresh();
}

void InboxView::setScope(InboxScreen::Scope scope)
{
    if (m_scope == scope)
        return;
    m_scope = scope;
    present();
}

// The inbox and what the goal scope leaves out change only with the state; the screen's own scope
// and filter only choose among them, so a click on them derives again from what was read here.
void InboxView::refresh()
{
    m_inbox = m_state.inbox().items();
    m_derived.clear();
    // Only the followed-goals scope leaves items out, so only it needs the whole inbox counted.
    const bool narrowed = m_state.preferences().goalScope() == Preferences::GoalScope::following;
    m_hiddenByGoals = narrowed ? (long long)(m_state.inbox().allInbox()->size()) - (long long)(m_inbox->size()) : 0;
    showScopeFaces();
    present();
}

// The person before "For you" and the organisation's people before "Team", made again only when
// someone changed.
void InboxView::showScopeFaces()
{
    ScopeFaces faces{m_state.taskSource().me(), ZezuzozData::people(m_state.liveData())};
    if (faces == m_faces)
        return;
    m_forYou->setLeading(new AgentAvatar(faces.me, 16));
    m_team->setLeading(new Facepile(faces.people, 16, Theme::cardBG));
    m_faces = std::move(faces);
}

// Two drawings are kept: the scope shown and the one shown before it.
std::shared_ptr<const InboxScreen::Shown> InboxView::derived(const InboxScreen::Scope& scope)
{
    constexpr std::size_t kept = 2;
    for (const auto& [of, shown] : m_derived)
        if (of == scope)
            return shown;
    const Agent me = m_state.taskSource().me();
    const auto isMine = [&me](const InboxItem& item) { return isSameMember(item.assignee, me); };
    auto shown = std::make_shared<const InboxScreen::Shown>(InboxScreen::derive(m_inbox, scope, isMine));
    if (m_derived.size() == kept)
        m_derived.erase(m_derived.begin());
    m_derived.emplace_back(scope, shown);
    return shown;
}

void InboxView::present()
{
    std::shared_ptr<const InboxScreen::Shown> shown = derived(m_scope);
    const InboxScreen::Scope settled = InboxScreen::settled(m_scope, *shown);
    if (settled != m_scope) {
        m_scope = settled;
        shown = derived(m_scope);
    }
    m_shown = std::move(shown);
    m_delegate->setMineOnly(m_scope.mineOnly);
    m_rows->show(m_shown);
    m_rows->repaintAll();
    // A switch that leaves the same tasks on screen leaves the keyboard's thousands of rows alone.
    const TaskKeyNav::Layout& keyRows = m_keyNav.layout();
    if (keyRows.isBoard || keyRows.columns.size() != 1 || keyRows.columns.front() != m_shown->rowTasks)
        m_keyNav.setLayout(TaskKeyNav::Layout::list(m_shown->rowTasks), [this](const std::string&) { performPrimary(); });
    m_forYou->setCount(std::size_t(m_shown->mineCount));
    m_team->setCount(m_inbox->size());
    m_goalScope->setHiddenCount(m_hiddenByGoals);
    showHeader();
    showCaughtUp();
}

void InboxView::showHeader()
{
    m_sentence->setText(QString::fromStdString(InboxScreen::headerLine(int(m_shown->items.size()), m_shown->goalCount, m_scope.mineOnly)));
    m_forYou->setSelected(m_scope.mineOnly);
    m_team->setSelected(!m_scope.mineOnly);
    m_chipRow->setVisible(!m_shown->items.empty());
    m_allChip->setCount(m_shown->items.size());
    m_allChip->setSelected(!m_scope.filter);
    for (const InboxItem::Kind kind : allInboxKinds) {
        CountPill* chip = m_chips[static_cast<std::size_t>(kind)];
        chip->setCount(m_shown->count(kind));
        chip->setSelected(m_scope.filter == kind);
        chip->setVisible(m_shown->count(kind) > 0);
    }
}

void InboxView::showCaughtUp()
{
    const bool empty = m_shown->items.empty();
    m_list->setVisible(!empty);
    m_caughtUpHolder->setVisible(empty);
    const std::string detail = InboxScreen::caughtUpDetail(m_scope.mineOnly);
    const std::optional<std::string> action = InboxScreen::caughtUpAction(m_scope.mineOnly, std::size_t(m_team->count()));
    const QString key = empty ? QString::fromStdString(detail + "|" + action.value_or("")) : QString();
    if (key == m_caughtUpKey)
        return;
    m_caughtUpKey = key;
    if (m_caughtUp)
        KeyedWidgets::letGo(m_caughtUp);
    m_caughtUp = nullptr;
    if (!empty)
        return;
    EmptyState state{QStringLiteral("You're all caught up"), "checkmark.circle"_symbol, QString::fromStdString(detail), std::nullopt, std::nullopt};
    if (action)
        state.secondary = EmptyState::Action{QString::fromStdString(*action), std::nullopt,
                                             [this] { setScope(InboxScreen::choosingScope(m_scope, false)); }};
    m_caughtUp = new EmptyStateView(std::move(state), m_caughtUpHolder);
    m_caughtUp->setObjectName(QStringLiteral("inbox.caughtUp.state"));
    auto* holderLayout = static_cast<QVBoxLayout*>(m_caughtUpHolder->layout());
    holderLayout->insertWidget(0, m_caughtUp, 0, Qt::AlignHCenter | Qt::AlignTop);
}

void InboxView::act(const InboxItem& item)
{
    m_state.navigation().setKeyboardCursor(item.taskID);
    m_state.inbox().performInboxAction(item);
}

void InboxView::performPrimary()
{
    const std::optional<std::string>& cursor = m_state.navigation().keyboardCursor();
    if (!cursor)
        return;
    if (const std::optional<InboxItem> item = InboxScreen::primaryItem(*m_shown, *cursor))
        m_state.inbox().performInboxAction(*item);
}
