#include "AllGoalsView.h"

#include "GoalMenus.h"

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/ChromeButton.h>
#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/ProgressRing.h>
#include <TarvoZezuzoz/Components/SegmentWell.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/GoalStats.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

QString goalsText(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

const std::vector<Goal>& sourceGoals(const AppState& state)
{
    const LiveData& live = state.liveData();
    return live.goals() ? *live.goals() : ZezuzozData::seedGoals();
}

bool signedIn(const AppState& state)
{
    return state.factory().isSignedIn();
}

ChromeButton::Face segmentLook(AllGoalsRules::Show show, bool selected)
{
    return ChromeButton::segment(goalsText(AllGoalsRules::label(show)), selected);
}

// The accent-filled "New goal" button of the header.
class NewGoalButton final : public QAbstractButton {
public:
    explicit NewGoalButton(QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("allGoals.newGoal"));
        setText(QStringLiteral("New goal"));
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override { return {QFontMetrics(Theme::font(12.5, QFont::Medium)).horizontalAdvance(text()) + 12 + 12 + 16, 28}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1 : 0.5);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 7, 7);
        painter.fillPath(shape, Theme::accent.in(*this));
        const QColor ink = Theme::onAccent.in(*this);
        painter.drawPixmap(QPointF(12, (height() - 11) / 2.0), Icons::pixmap("plus"_symbol, ink, 11, devicePixelRatioF()));
        painter.setFont(Theme::font(12.5, QFont::Medium));
        painter.setPen(ink);
        painter.drawText(QRectF(12 + 16, 0, width() - 28, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

// The search field's rounded, edged surface.
class SearchWell final : public QWidget {
public:
    explicit SearchWell(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        painter.fillPath(shape, Theme::cardBG.in(*this));
        painter.setPen(QPen(Theme::stroke.in(*this), 1));
        painter.drawPath(shape);
    }
};

} // namespace

namespace {

// To assistive technology a row is one element named by its goal, whose one action opens the goal
// as a click does.
class AllGoalsRowAccessible final : public QAccessibleWidget {
public:
    explicit AllGoalsRowAccessible(AllGoalsRow& row) : QAccessibleWidget(&row, QAccessible::ListItem) {}

    QStringList actionNames() const override { return {openAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override
    {
        if (name == openAction())
            static_cast<AllGoalsRow*>(widget())->open();
    }

private:
    static QString openAction() { return QStringLiteral("Open"); }
};

QAccessibleInterface* allGoalsRowAccessible(const QString& className, QObject* object)
{
    auto* row = qobject_cast<AllGoalsRow*>(object);
    return row && className == QLatin1String("AllGoalsRow") ? new AllGoalsRowAccessible(*row) : nullptr;
}

void installAllGoalsRowAccessible()
{
    static const bool installed = [] {
        QAccessible::installFactory(allGoalsRowAccessible);
        return true;
    }();
    (void)installed;
}

} // namespace

// AllGoalsRow ----------------------------------------------------------------------------------------

AllGoalsRow::AllGoalsRow(AppState& state, const Goal& goal, QWidget* parent)
    : QWidget(parent), m_state(state), m_goal(goal), m_ring(new ProgressRing(0, ThemeColor::of(goal.color), 16, this)),
      m_name(new ThemedLabel({}, Theme::text, Theme::font(13.5, QFont::Medium), this)),
      m_prefix(new ThemedLabel({}, Theme::textFaint, Theme::monospacedFont(11), this)),
      m_team(new ThemedLabel({}, Theme::textMuted, Theme::font(11, QFont::Medium), this)),
      m_summary(new ThemedLabel({}, Theme::textMuted, Theme::font(12), this)), m_leadBox(new QWidget(this)),
      m_lead(new ThemedLabel({}, Theme::textMuted, Theme::font(12), m_leadBox)),
      m_count(new ThemedLabel({}, Theme::textMuted, Theme::font(12), this)), m_follow(new FollowButton(false, this))
{
    setObjectName(QStringLiteral("allGoals.row"));
    setCursor(Qt::PointingHandCursor);
    installAllGoalsRowAccessible();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 0, 24, 0);
    row->setSpacing(12);
    row->addWidget(m_ring);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addStretch(1);
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(8);
    m_name->setObjectName(QStringLiteral("allGoals.row.name"));
    m_team->setObjectName(QStringLiteral("allGoals.row.team"));
    m_team->setContentsMargins(6, 0, 6, 0);
    m_team->setFixedHeight(18);
    m_team->setAutoFillBackground(false);
    nameLine->addWidget(m_name);
    nameLine->addWidget(m_prefix);
    nameLine->addWidget(m_team);
    nameLine->addStretch(1);
    text->addLayout(nameLine);
    m_summary->setElidedAtEnd(true);
    m_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    text->addWidget(m_summary);
    text->addStretch(1);
    row->addLayout(text, 1);
    row->addSpacing(12);
    m_leadBox->setFixedWidth(110);
    m_leadRow = new QHBoxLayout(m_leadBox);
    m_leadRow->setContentsMargins(0, 0, 0, 0);
    m_leadRow->setSpacing(6);
    m_leadRow->addWidget(m_lead, 1);
    m_lead->setObjectName(QStringLiteral("allGoals.row.lead"));
    row->addWidget(m_leadBox);
    m_count->setObjectName(QStringLiteral("allGoals.row.count"));
    m_count->setFixedWidth(90);
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_count);
    auto* followBox = new QWidget(this);
    followBox->setFixedWidth(104);
    auto* followRow = new QHBoxLayout(followBox);
    followRow->setContentsMargins(0, 0, 0, 0);
    followRow->addStretch(1);
    followRow->addWidget(m_follow);
    row->addWidget(followBox);
    connect(m_follow, &QAbstractButton::clicked, this, [this] {
        const bool following = m_state.goals().isFollowing(m_goal);
        m_state.goals().setFollowing(m_goal, !following);
    });
    present(goal);
}

void AllGoalsRow::present(const Goal& goal)
{
    m_goal = goal;
    const GoalStats stats = m_state.goals().stats(goal);
    m_ring->setColor(ThemeColor::of(goal.color));
    m_ring->setProgress(double(stats.merged) / double(std::max<std::int64_t>(stats.total, 1)));
    m_name->setText(QString::fromStdString(goal.name));
    setAccessibleName(m_name->text());
    m_prefix->setText(QString::fromStdString(goal.prefix));
    m_prefix->setVisible(!goal.prefix.empty());
    m_team->setText(goal.team ? QStringLiteral("@") + QString::fromStdString(*goal.team) : QString());
    m_team->setVisible(goal.team.has_value());
    m_summary->setText(QString::fromStdString(goal.summary));
    m_summary->setVisible(!goal.summary.empty());
    setFixedHeight(goal.summary.empty() ? 48 : 58);
    const std::optional<std::string> lead = AllGoalsRules::leadText(goal.lead, m_state.taskSource().me());
    m_leadBox->setVisible(lead.has_value());
    m_lead->setText(lead ? QString::fromStdString(*lead) : QString());
    if (lead && m_shownLead != goal.lead) {
        delete m_avatar;
        m_avatar = new AgentAvatar(goal.lead, 18, false, false, m_leadBox);
        m_leadRow->insertWidget(0, m_avatar);
        m_shownLead = goal.lead;
    }
    m_count->setText(QString::fromStdString(AllGoalsRules::countText(stats.merged, stats.total)));
    m_follow->setFollowing(m_state.goals().isFollowing(goal));
}

QString AllGoalsRow::countText() const
{
    return m_count->text();
}

QString AllGoalsRow::leadText() const
{
    return m_leadBox->isHidden() ? QString() : m_lead->text();
}

// The team's capsule behind its name, and the separator under the row from the text's edge.
void AllGoalsRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_team->isHidden()) {
        const QRectF chip = QRectF(m_team->geometry());
        QPainterPath capsule;
        capsule.addRoundedRect(chip, chip.height() / 2, chip.height() / 2);
        painter.fillPath(capsule, Theme::fill.in(*this));
    }
    painter.fillRect(QRect(24, height() - 1, width() - 24, 1), Theme::border.in(*this));
}

void AllGoalsRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
}

void AllGoalsRow::open()
{
    m_state.setDestination(Destination::goal(m_goal.id));
}

void AllGoalsRow::contextMenuEvent(QContextMenuEvent* event)
{
    GoalContextMenu::build(m_state, m_goal, this)->popup(event->globalPos());
    event->accept();
}

// AllGoalsView ---------------------------------------------------------------------------------------

AllGoalsView::AllGoalsView(AppState& state, QWidget* parent) : QWidget(parent), m_state(state), m_refresh(*this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("AllGoalsView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header());
    column->addWidget(filters());
    column->addWidget(new Hairline(false, this));
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("allGoals.list"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_rows->addStretch(1);
    m_keyed = std::make_unique<KeyedWidgets>(*m_rows, 0);
    m_scroll->setWidget(list);
    column->addWidget(m_scroll, 1);
    m_emptyBox = new QWidget(this);
    m_emptyHolder = new QVBoxLayout(m_emptyBox);
    m_emptyHolder->setContentsMargins(0, 40, 0, 0);
    column->addWidget(m_emptyBox, 1);
    connect(&state.taskSource(), &TaskSource::tasksChanged, this, [this] { m_refresh.schedule(); });
    connect(&state.goals(), &GoalList::changed, this, [this] { m_refresh.schedule(); });
    connect(&state.demo(), &DemoOrganisation::changed, this, [this] { m_refresh.schedule(); });
    connect(&state.taskSource().changes(), &ChangeStream::goalsChanged, this, [this] { m_refresh.schedule(); });
    connect(&state.taskSource().changes(), &ChangeStream::tasksChanged, this, [this] { m_refresh.schedule(); });
    connect(&state.liveData(), &LiveData::goalsChanged, this, [this] { m_refresh.schedule(); });
    for (const auto signal : {&ZezuzozRecords::statusChanged, &ZezuzozRecords::followsChanged, &ZezuzozRecords::membersChanged, &ZezuzozRecords::goalsChanged, &ZezuzozRecords::pagingChanged, &ZezuzozRecords::factoryChanged})
        connect(&state.factory(), signal, this, [this] { m_refresh.schedule(); });
    refresh();
}

AllGoalsView::~AllGoalsView() = default;

void AllGoalsView::flush()
{
    m_refresh.flush();
}

QWidget* AllGoalsView::header()
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 22, 24, 16);
    column->setSpacing(6);
    auto* line = new QHBoxLayout;
    auto* title = new ThemedLabel(QStringLiteral("All goals"), Theme::text, Theme::font(24, QFont::DemiBold), box);
    title->setObjectName(QStringLiteral("allGoals.title"));
    line->addWidget(title);
    line->addStretch(1);
    m_newGoal = new NewGoalButton(box);
    connect(m_newGoal, &QAbstractButton::clicked, this, [this] { m_state.sheets().setGoalSheet(MachineSheet::makeNew()); });
    line->addWidget(m_newGoal);
    column->addLayout(line);
    // Wrapped at most 620 wide, and at the room the page has where that is less.
    auto* explanation = ThemedLabel::wrapped(QStringLiteral("Every goal in the org. Follow one to keep it in your sidebar; you already follow the "
                                                            "ones you lead, work in, or are on the team for."),
                                             Theme::textMuted, Theme::font(13.5), box, QStringLiteral("allGoals.explanation"));
    explanation->setAsksForOneLine(true);
    explanation->setMaximumWidth(620);
    column->addWidget(explanation);
    return box;
}

QWidget* AllGoalsView::filters()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(24, 0, 24, 12);
    row->setSpacing(10);
    auto* field = new SearchWell(bar);
    field->setObjectName(QStringLiteral("allGoals.searchField"));
    field->setMinimumWidth(120);
    field->setMaximumWidth(240);
    field->setFixedHeight(28);
    auto* fieldRow = new QHBoxLayout(field);
    fieldRow->setContentsMargins(10, 0, 10, 0);
    fieldRow->setSpacing(6);
    fieldRow->addWidget(new SymbolView("magnifyingglass"_symbol, Theme::textFaint, 11, field));
    m_search = new QLineEdit(field);
    m_search->setObjectName(QStringLiteral("allGoals.search"));
    m_search->setPlaceholderText(QStringLiteral("Search goals"));
    m_search->setFrame(false);
    m_search->setFont(Theme::font(13));
    fieldRow->addWidget(m_search, 1);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        AllGoalsRules::Filter next = m_filter;
        next.query = text.toStdString();
        setFilter(std::move(next));
    });
    row->addWidget(field);
    auto* track = new SegmentWell(7, bar);
    track->setObjectName(QStringLiteral("allGoals.showPicker"));
    auto* segments = new QHBoxLayout(track);
    segments->setContentsMargins(2, 2, 2, 2);
    segments->setSpacing(2);
    auto* group = new QButtonGroup(track);
    for (const AllGoalsRules::Show show : AllGoalsRules::allShows) {
        auto* segment = new ChromeButton(segmentLook(show, false), track);
        segment->setObjectName(QStringLiteral("allGoals.show.") + goalsText(AllGoalsRules::label(show)));
        segment->setCheckable(true);
        group->addButton(segment);
        segments->addWidget(segment);
        connect(segment, &QAbstractButton::clicked, this, [this, show] {
            AllGoalsRules::Filter next = m_filter;
            next.show = show;
            setFilter(std::move(next));
        });
        m_segments.push_back(segment);
    }
    row->addWidget(track);
    m_teamMenu = new QToolButton(bar);
    m_teamMenu->setObjectName(QStringLiteral("allGoals.teamMenu"));
    m_teamMenu->setPopupMode(QToolButton::InstantPopup);
    m_teamMenu->setAutoRaise(true);
    m_teamMenu->setFont(Theme::font(12.5));
    m_teamMenu->setMenu(new QMenu(m_teamMenu));
    row->addWidget(m_teamMenu);
    row->addStretch(1);
    m_archived = new QCheckBox(QStringLiteral("Archived"), bar);
    m_archived->setObjectName(QStringLiteral("allGoals.archived"));
    m_archived->setFont(Theme::font(12.5));
    connect(m_archived, &QCheckBox::toggled, this, [this](bool on) {
        AllGoalsRules::Filter next = m_filter;
        next.archived = on;
        setFilter(std::move(next));
    });
    row->addWidget(m_archived);
    return bar;
}

std::vector<std::string> AllGoalsView::teams() const
{
    if (signedIn(m_state))
        return m_state.factory().teams();
    return AllGoalsRules::teams(sourceGoals(m_state));
}

void AllGoalsView::setFilter(AllGoalsRules::Filter filter)
{
    if (filter == m_filter)
        return;
    m_filter = std::move(filter);
    refresh();
}

AllGoalsRow* AllGoalsView::row(const std::string& goalID) const
{
    return qobject_cast<AllGoalsRow*>(m_keyed->part(goalID));
}

ChromeButton& AllGoalsView::showSegment(AllGoalsRules::Show show) const
{
    return *m_segments[std::size_t(show)];
}

QAbstractButton& AllGoalsView::newGoal() const
{
    return *m_newGoal;
}

void AllGoalsView::refresh()
{
    m_refresh.cancel();
    m_shown = AllGoalsRules::shown(sourceGoals(m_state), m_filter, [this](const Goal& goal) { return m_state.goals().isFollowing(goal); });
    presentFilters();
    std::vector<std::string> keys;
    for (const Goal& goal : m_shown)
        keys.push_back(goal.id);
    m_keyed->show(keys, [this](const std::string& key) -> QWidget* {
        const auto found = std::ranges::find(m_shown, key, &Goal::id);
        if (found == m_shown.end())
            return nullptr;
        auto* holder = new AllGoalsRow(m_state, *found, nullptr);
        return holder;
    });
    for (const Goal& goal : m_shown)
        if (AllGoalsRow* shownRow = row(goal.id))
            shownRow->present(goal);
    presentEmpty(AllGoalsRules::emptyKind(m_shown.size(), m_state.goals().hasNoGoals(), m_filter));
}

void AllGoalsView::presentFilters()
{
    for (const AllGoalsRules::Show show : AllGoalsRules::allShows) {
        ChromeButton& segment = showSegment(show);
        segment.setFace(segmentLook(show, show == m_filter.show));
        segment.setChecked(show == m_filter.show);
    }
    const std::vector<std::string> offered = teams();
    m_teamMenu->setVisible(!offered.empty());
    m_teamMenu->setText(m_filter.team ? QStringLiteral("@") + QString::fromStdString(*m_filter.team) : QStringLiteral("Any team"));
    QMenu* menu = m_teamMenu->menu();
    if (!menu->isVisible()) {
        menu->clear();
        connect(menu->addAction(QStringLiteral("Any team")), &QAction::triggered, this, [this] {
            AllGoalsRules::Filter next = m_filter;
            next.team.reset();
            setFilter(std::move(next));
        });
        menu->addSeparator();
        for (const std::string& team : offered)
            connect(menu->addAction(QStringLiteral("@") + QString::fromStdString(team)), &QAction::triggered, this, [this, team] {
                AllGoalsRules::Filter next = m_filter;
                next.team = team;
                setFilter(std::move(next));
            });
    }
    const bool canMake = signedIn(m_state);
    m_newGoal->setEnabled(canMake);
    m_newGoal->setToolTip(canMake ? QStringLiteral("New goal (%1)").arg(QKeySequence(QStringLiteral("Ctrl+Shift+N")).toString(QKeySequence::NativeText))
                                  : QStringLiteral("Connect to a factory to make goals"));
}

void AllGoalsView::presentEmpty(AllGoalsRules::Empty kind)
{
    m_scroll->setVisible(kind == AllGoalsRules::Empty::none);
    m_emptyBox->setVisible(kind != AllGoalsRules::Empty::none);
    if (kind == m_emptyKind && (m_empty || kind == AllGoalsRules::Empty::none))
        return;
    m_emptyKind = kind;
    if (m_empty)
        KeyedWidgets::letGo(m_empty);
    m_empty = nullptr;
    if (kind == AllGoalsRules::Empty::none)
        return;
    EmptyState state{QStringLiteral("No goals here"), "flag.2.crossed"_symbol, std::nullopt, std::nullopt, std::nullopt};
    if (kind == AllGoalsRules::Empty::noGoalsYet) {
        state.title = QStringLiteral("No goals yet");
        state.detail = QStringLiteral("A goal groups tasks with a shared outcome and says where their code lives. Make one to start planning work.");
        state.action = EmptyState::Action{QStringLiteral("New Goal…"), "plus"_symbol, [this] { m_state.sheets().setGoalSheet(MachineSheet::makeNew()); }};
    } else if (kind == AllGoalsRules::Empty::noMatch) {
        state.title = QStringLiteral("No goals match");
    }
    m_empty = new EmptyStateView(std::move(state), m_emptyBox);
    m_empty->setObjectName(QStringLiteral("allGoals.empty"));
    m_emptyHolder->addWidget(m_empty, 0, Qt::AlignHCenter | Qt::AlignTop);
}
