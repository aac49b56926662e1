#include "ActivityView.h"

#include "ActivityRowDelegate.h"
#include "ActivityRows.h"

#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/SegmentedControl.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/Activity/ActivityFeedRules.h>
#include <TarvoZezuzoz/Models/Banners/ListChanges.h>
#include <TarvoZezuzoz/Models/Inbox/Inbox.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/ChangeStream.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/GoalLists/GoalMenus.h>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <string_view>

using namespace SymbolLiterals;

namespace {

// The five names the sample activity is written by, in turn.
std::vector<std::string> sampleActors()
{
    const std::vector<Agent> people = ZezuzozData::people(LiveData());
    std::string teammate = "Priya";
    for (const Agent& person : people)
        if (person.isHuman && !isSameMember(person, ZezuzozData::me())) {
            teammate = person.firstName();
            break;
        }
    return {ZezuzozData::me().firstName(), "Planner", "Builder", teammate, "Reviewer"};
}

// The part in a holder that keeps it over the list's column of cards: as wide as the column, centred.
QWidget* centred(QWidget* part, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(ActivityRowDelegate::sidePadding, 0, ActivityRowDelegate::sidePadding, 0);
    part->setParent(holder);
    part->setMaximumWidth(ActivityRowDelegate::columnMaximum - 2 * ActivityRowDelegate::sidePadding);
    row->addStretch(1);
    row->addWidget(part, 100);
    row->addStretch(1);
    return holder;
}

} // namespace

ActivityView::ActivityView(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_shown(ActivityFeed::pageSize), m_refresh(*this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("ActivityView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 28, 0, 0);
    column->setSpacing(14);
    column->addWidget(buildHeader());
    m_body = new QStackedWidget(this);
    m_list = new QListView(m_body);
    m_list->setObjectName(QStringLiteral("activity.list"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setUniformItemSizes(false);
    m_list->viewport()->setAutoFillBackground(false);
    m_rows = new ActivityRows(m_list);
    m_list->setModel(m_rows);
    m_list->setItemDelegate(new ActivityRowDelegate(m_list));
    m_empty = new EmptyStateView(EmptyState{QStringLiteral("Nothing yet"), "waveform.path.ecg"_symbol,
                                            QStringLiteral("Activity shows up here as agents plan, build and merge."), std::nullopt,
                                            std::nullopt},
                                 m_body);
    m_empty->setObjectName(QStringLiteral("activity.empty"));
    m_body->addWidget(m_list);
    m_body->addWidget(m_empty);
    column->addWidget(m_body, 1);
    column->addWidget(buildFooter());
    connect(m_list, &QListView::clicked, this, &ActivityView::openRow);
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, &ActivityView::tasksChanged);
    connect(&m_state.taskSource(), &TaskSource::tasksChanged, this, [this] { m_refresh.schedule(); });
    connect(&m_state.goals(), &GoalList::changed, this, [this] { m_refresh.schedule(); });
    connect(&m_state.preferences(), &Preferences::changed, this, [this] {
        if ((m_state.preferences().goalScope() == Preferences::GoalScope::all) != m_lastScopeAll)
            backToTop();
        m_refresh.schedule();
    });
    connect(&m_state.script(), &ScriptPlayer::posted, this, &ActivityView::demoPosted);
    m_lastScopeAll = m_state.preferences().goalScope() == Preferences::GoalScope::all;
    refresh();
}

QWidget* ActivityView::buildHeader()
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("activity.header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    auto* title = new ThemedLabel(QStringLiteral("Activity"), Theme::text, Theme::font(24, QFont::DemiBold), header);
    title->setObjectName(QStringLiteral("activity.title"));
    // Wraps under the title when the scope menu and the filter leave it less than a line.
    m_subtitle = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(13.5), header, QStringLiteral("activity.subtitle"));
    titles->addWidget(title);
    titles->addWidget(m_subtitle);
    row->addLayout(titles, 1);
    m_scope = new GoalScopeMenu(m_state, header);
    row->addWidget(m_scope, 0, Qt::AlignBottom);
    row->addSpacing(8);
    m_filters = new SegmentedControl(header);
    m_filters->setObjectName(QStringLiteral("activity.filter"));
    for (const ActivityLog::Filter filter : allActivityFilters) {
        const QString name = QString::fromUtf8(rawValue(filter).data(), qsizetype(rawValue(filter).size()));
        SegmentButton* segment = m_filters->addSegment(name, static_cast<int>(filter));
        segment->setObjectName(QStringLiteral("activity.filter.") + name);
        segment->setFont(Theme::font(12, QFont::Medium));
    }
    m_filters->choose(static_cast<int>(m_filter));
    connect(&m_filters->group(), &QButtonGroup::idClicked, this, [this](int id) { setFilter(static_cast<ActivityLog::Filter>(id)); });
    row->addWidget(m_filters, 0, Qt::AlignBottom);
    return centred(header, this);
}

QWidget* ActivityView::buildFooter()
{
    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("activity.footer"));
    auto* row = new QHBoxLayout(m_footer);
    row->setContentsMargins(4, 6, 4, 20);
    row->setSpacing(12);
    m_showing = new ThemedLabel(QString(), Theme::textMuted, Theme::font(12), m_footer);
    m_showing->setObjectName(QStringLiteral("activity.showing"));
    row->addWidget(m_showing);
    row->addStretch(1);
    m_more = new SecondaryButton(QString(), m_footer);
    m_more->setObjectName(QStringLiteral("activity.more"));
    connect(m_more, &QAbstractButton::clicked, this, &ActivityView::showMore);
    row->addWidget(m_more);
    return centred(m_footer, this);
}

const ActivityLog& ActivityView::feed()
{
    const bool live = m_state.factory().isSignedIn();
    const ActivityLog& current = m_cache.read(
        {static_cast<int>(m_state.taskSource().tasksRevision()), live}, [this](bool signedIn) { return wholeFeed(signedIn); },
        [this, live](ActivityLog& stored) { return mendFeed(stored, live); });
    m_changed = {};
    return current;
}

ActivityLog ActivityView::wholeFeed(bool live)
{
    if (live)
        return ActivityLog::live(m_state.factory().feed().tasks(), m_state.taskSource().tasks(), people(m_state.factory()));
    m_sampleNow = m_state.clock().wallNow();
    return sampleFeed(m_state.taskSource().tasks());
}

ActivityLog ActivityView::sampleFeed(const std::vector<ZezuzozTask>& tasks) const
{
    return ActivityLog::mock(tasks, [](const std::string& when) { return Inbox::minutesAgo(when); }, m_sampleNow,
                             ZezuzozData::people(m_state.liveData()));
}

ActivityLog::PersonResolver ActivityView::people(const ZezuzozRecords& factory)
{
    const std::vector<Wire::Member>& members = factory.feed().members();
    return [&members](const std::string& login) { return LiveAdapter::person(login, members); };
}

// Only the changed tasks are read again; the sample feed keeps the clock of its whole build, so
// that its entries' times stay comparable.
bool ActivityView::mendFeed(ActivityLog& stored, bool live)
{
    if (m_changed.whole || m_changed.ids.empty())
        return false;
    const std::vector<std::string> changed(m_changed.ids.begin(), m_changed.ids.end());
    std::vector<std::string_view> order;
    if (live) {
        std::vector<Wire::Task> touched;
        for (const Wire::Task& task : m_state.factory().feed().tasks()) {
            order.push_back(task.id);
            if (m_changed.ids.contains(task.id))
                touched.push_back(task);
        }
        stored.replaceTasks(changed, ActivityLog::live(touched, m_state.taskSource().tasks(), people(m_state.factory())), order);
        return true;
    }
    std::vector<ZezuzozTask> touched;
    for (const ZezuzozTask& task : m_state.taskSource().tasks()) {
        order.push_back(task.id);
        if (m_changed.ids.contains(task.id))
            touched.push_back(task);
    }
    stored.replaceTasks(changed, sampleFeed(touched), order);
    return true;
}

void ActivityView::tasksChanged(const ListChanges& changes)
{
    m_changed.whole = m_changed.whole || changes.reset || changes.reordered;
    for (const std::vector<std::string>* ids : {&changes.added, &changes.removed, &changes.updated})
        m_changed.ids.insert(ids->begin(), ids->end());
    m_refresh.schedule();
}

void ActivityView::refresh()
{
    const bool all = m_state.preferences().goalScope() == Preferences::GoalScope::all;
    m_lastScopeAll = all;
    m_subtitle->setText(QString::fromStdString(ActivityFeed::subtitle(all)));
    ActivityFeed::Scope scope{all, m_state.taskSource().me(), {}};
    for (const Goal& goal : ZezuzozData::activeGoals(m_state.liveData()))
        if (m_state.goals().isFollowing(goal))
            scope.followedGoals.insert(goal.id);
    const ActivityFeed::Visible visible = ActivityFeed::visible(feed(), m_filter, scope);
    m_scope->setHiddenCount(visible.hidden);
    const auto total = static_cast<long long>(visible.entries.size());
    const std::vector<const ActivityLog::Entry*> page(visible.entries.begin(),
                                                       visible.entries.begin() + std::ptrdiff_t(std::min<long long>(total, m_shown)));
    const LiveData& liveData = m_state.liveData();
    m_rows->show(activityLines(page, ActivityLook{m_state.taskSource().me(), m_state.clock().wallNow(),
                                         [&liveData](const std::string& goalID) { return ZezuzozData::goal(liveData, goalID).color; }}));
    m_body->setCurrentWidget(total == 0 ? static_cast<QWidget*>(m_empty) : static_cast<QWidget*>(m_list));
    m_footer->setVisible(m_shown < total);
    m_showing->setText(QString::fromStdString(ActivityFeed::showingText(m_shown, total)));
    m_more->setText(QString::fromStdString(ActivityFeed::moreText(m_shown, total)));
}

void ActivityView::setFilter(ActivityLog::Filter filter)
{
    m_filters->choose(static_cast<int>(filter));
    if (filter == m_filter)
        return;
    m_filter = filter;
    backToTop();
    refresh();
}

void ActivityView::backToTop()
{
    m_shown = ActivityFeed::pageSize;
    m_list->scrollToTop();
}

void ActivityView::showMore()
{
    m_shown += ActivityFeed::pageSize;
    refresh();
}

void ActivityView::seed(long long count)
{
    if (m_state.taskSource().isLive() || count <= 0)
        return;
    std::vector<ZezuzozTask> tasks = m_state.taskSource().tasks();
    if (tasks.empty())
        return;
    const std::vector<std::string> actors = sampleActors();
    for (long long i = 0; i < count; ++i)
        tasks[std::size_t(i) % tasks.size()].activity.push_back(
            ActivityItem{actors[std::size_t(i % 5)], "worked on step " + std::to_string(i % 7 + 1), std::to_string(i * 7 + 1) + "m"});
    m_state.setTasks(std::move(tasks));
}

void ActivityView::openRow(const QModelIndex& index)
{
    if (!index.isValid() || m_rows->line(index.row()).header)
        return;
    const ActivityLine& shown = m_rows->line(index.row());
    m_state.setDestination(Destination::goal(shown.goalID));
    m_state.openFocus(shown.taskID);
}

void ActivityView::demoPosted(const QString& name, const QVariant& object)
{
    if (name != QLatin1String(demo) || !isVisible() || object.typeId() != QMetaType::QStringList)
        return;
    const QStringList words = object.toStringList();
    if (words.isEmpty())
        return;
    const QString& verb = words.front();
    if (verb == QLatin1String("seed")) {
        bool read = false;
        const long long count = words.size() > 1 ? words[1].toLongLong(&read) : 0;
        seed(read ? count : 2400);
    } else if (verb == QLatin1String("more")) {
        showMore();
    } else if (verb == QLatin1String("bottom")) {
        m_list->scrollToBottom();
    } else if (verb == QLatin1String("top")) {
        m_list->scrollToTop();
    } else if (verb == QLatin1String("filter") && words.size() > 1) {
        if (const auto filter = activityFilterFromRaw(words[1].toStdString()))
            setFilter(*filter);
    }
}
