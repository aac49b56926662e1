#include "GoalOverviewView.h"

#include "NeedsYouCard.h"
#include "OverviewLane.h"

#include <TarvoZezuzoz/Components/ClientFollow.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Board/BoardColumnsModel.h>
#include <TarvoZezuzoz/Models/GoalOverview/OverviewRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QBoxLayout>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>

using namespace SymbolLiterals;

namespace {

constexpr int cardSpacing = 12;

// The one-line strip of an empty needs-you block.
class NothingWaiting final : public QWidget {
public:
    explicit NothingWaiting(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("overview.needsYou.nothing"));
        setMinimumHeight(40);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 0, 14, 0);
        row->setSpacing(8);
        row->addWidget(new SymbolView("checkmark.circle.fill"_symbol, Theme::State::merged, 13, this));
        row->addWidget(new ThemedLabel(QStringLiteral("Nothing waiting on you"), Theme::textMuted, Theme::font(13), this));
        row->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(box, Theme::columnBG.in(*this));
    }
};

QString overviewText(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

GoalOverviewView::GoalOverviewView(AppState& state, std::string goalID, QWidget* parent)
    : QWidget(parent), m_state(state), m_goalID(std::move(goalID)), m_refresh(*this, [this] { refresh(); }),
      m_scroll(new QScrollArea(this)), m_content(new QWidget), m_column(new QVBoxLayout(m_content))
{
    setObjectName(QStringLiteral("GoalOverview"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    m_scroll->setObjectName(QStringLiteral("overview.scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    m_column->setContentsMargins(24, 0, 24, 24);
    m_column->setSpacing(24);
    build();
    m_scroll->setWidget(m_content);
    for (auto signal : {&AppState::tasksChanged, &AppState::navigationChanged, &AppState::windowChanged, &AppState::autoMergeChanged})
        connect(&state, signal, this, [this] { m_refresh.schedule(); });
    connect(&state.changes(), &ChangeStream::tasksChanged, this, [this] { m_refresh.schedule(); });
    // The memory header counts what the client holds for the goal.
    m_client = std::make_unique<ClientFollow>(
        state, *this, std::vector<ClientFollow::Signal>{&ZezuzozClient::memoriesChanged, &ZezuzozClient::goalsChanged, &ZezuzozClient::statusChanged},
        [this] { m_refresh.schedule(); });
    connect(&state, &AppState::demoPosted, this, [this](const QString& name, const QVariant& object, const QVariantMap&) { onDemo(name, object); });
    refresh();
}

GoalOverviewView::~GoalOverviewView() = default;

void GoalOverviewView::setGoal(std::string goalID)
{
    if (goalID == m_goalID)
        return;
    m_goalID = std::move(goalID);
    refresh();
}

void GoalOverviewView::flush()
{
    m_refresh.flush();
}

std::string GoalOverviewView::collapsedRaw() const
{
    return m_state.appDefaults().string(collapsedKey).value_or(std::string(OverviewCollapse::defaultRaw));
}

void GoalOverviewView::toggle(OverviewSection section)
{
    m_state.appDefaults().setString(collapsedKey, OverviewCollapse::toggled(collapsedRaw(), section));
    refresh();
}

void GoalOverviewView::build()
{
    m_needsHeader = new OverviewLaneHeader("exclamationmark.circle.fill"_symbol, QStringLiteral("Needs you"), Theme::State::awaitingApproval,
                                           true, true, m_content);
    m_needsHeader->setObjectName(QStringLiteral("overview.needsYou.header"));
    connect(m_needsHeader, &OverviewLaneHeader::clicked, this, [this] { toggle(OverviewSection::needsYou); });
    m_nothingWaiting = new NothingWaiting(m_content);
    m_cardGrid = new QWidget(m_content);
    m_cardGrid->setObjectName(QStringLiteral("overview.needsYou.grid"));
    m_cards = new QGridLayout(m_cardGrid);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(cardSpacing);
    auto* needs = new QVBoxLayout;
    needs->setSpacing(16);
    needs->addWidget(m_needsHeader);
    needs->addWidget(m_nothingWaiting);
    needs->addWidget(m_cardGrid);
    m_column->addLayout(needs);

    m_noTasks = new ThemedLabel(QStringLiteral("No tasks in this goal"), Theme::textMuted, Theme::font(13), m_content);
    m_noTasks->setObjectName(QStringLiteral("overview.noTasks"));
    m_column->addWidget(m_noTasks);

    m_workArea = new QWidget(m_content);
    m_workArea->setObjectName(QStringLiteral("overview.workArea"));
    m_workLayout = new QBoxLayout(QBoxLayout::TopToBottom, m_workArea);
    m_workLayout->setContentsMargins(0, 0, 0, 0);
    m_workLayout->setSpacing(24);
    auto* upNext = new QWidget(m_workArea);
    upNext->setObjectName(QStringLiteral("overview.upNext"));
    auto* upNextColumn = new QVBoxLayout(upNext);
    upNextColumn->setContentsMargins(0, 0, 0, 0);
    upNextColumn->setSpacing(16);
    const auto lane = [&](OverviewSection key, OverviewLane::Spec spec, QWidget* parent) {
        auto* made = new OverviewLane(m_state, std::move(spec), parent);
        made->setObjectName(QStringLiteral("overview.lane.") + overviewText(rawValue(key)));
        connect(made, &OverviewLane::toggleRequested, this, &GoalOverviewView::toggle);
        m_lanes[key] = made;
        return made;
    };
    upNextColumn->addWidget(lane(OverviewSection::upNext,
                                 {"arrow.right.circle"_symbol, QStringLiteral("Up next"), Theme::State::building, OverviewSection::upNext, false,
                                  std::nullopt, false, std::nullopt, true, true},
                                 upNext));
    upNextColumn->addWidget(lane(OverviewSection::queue,
                                 {"list.number"_symbol, QStringLiteral("Queue"), Theme::State::building, OverviewSection::queue, true,
                                  OverviewRules::Drop::queueAhead, false, QStringLiteral("Drag a draft here to queue it"), false, false},
                                 upNext));
    upNextColumn->addWidget(lane(OverviewSection::planning,
                                 {"list.bullet.indent"_symbol, QStringLiteral("Planning"), Theme::State::planning, OverviewSection::planning,
                                  false, std::nullopt, false, std::nullopt, false, false},
                                 upNext));
    upNextColumn->addWidget(lane(OverviewSection::drafts,
                                 {"pencil.line"_symbol, QStringLiteral("Drafts"), Theme::State::drafting, OverviewSection::drafts, false,
                                  OverviewRules::Drop::draftAhead, false, QStringLiteral("No drafts"), false, false},
                                 upNext));
    upNextColumn->addStretch(1);
    m_workLayout->addWidget(upNext, 1, Qt::AlignTop);
    m_inMotion = lane(OverviewSection::inMotion,
                      {"bolt.fill"_symbol, QStringLiteral("In motion"), Theme::State::reviewing, OverviewSection::inMotion, false, std::nullopt,
                       true, QStringLiteral("Nothing building or in review"), true, false},
                      m_workArea);
    m_workLayout->addWidget(m_inMotion, 1, Qt::AlignTop);
    m_column->addWidget(m_workArea);

    m_landed = lane(OverviewSection::landed,
                    {"arrow.triangle.merge"_symbol, QStringLiteral("Recently landed"), Theme::State::merged, OverviewSection::landed, false,
                     std::nullopt, false, std::nullopt, false, false, true},
                    m_content);
    m_column->addWidget(m_landed);

    m_memoryHeader = new OverviewLaneHeader("brain"_symbol, QStringLiteral("Memory"), Theme::textMuted, true, true, m_content);
    m_memoryHeader->setObjectName(QStringLiteral("overview.memory.header"));
    connect(m_memoryHeader, &OverviewLaneHeader::clicked, this, [this] { toggle(OverviewSection::memory); });
    m_column->addWidget(m_memoryHeader);
    m_column->addStretch(1);
    wireDrops();
}

// The lanes hand drops here; a drop is checked again against the tasks as they are when it lands.
void GoalOverviewView::wireDrops()
{
    const auto queueDrop = [this](const std::string& id, bool perform) {
        if (!OverviewRules::takesOnQueue(m_state.tasks(), m_goalID, id))
            return false;
        return !perform || dropOnQueue(id);
    };
    m_lanes.at(OverviewSection::queue)->laneDrop = queueDrop;
    m_lanes.at(OverviewSection::upNext)->laneDrop = [this, queueDrop](const std::string& id, bool perform) {
        return m_lanes.at(OverviewSection::upNext)->folded() && queueDrop(id, perform);
    };
    m_lanes.at(OverviewSection::drafts)->laneDrop = [this](const std::string& id, bool perform) {
        if (!OverviewRules::takesOnDrafts(m_sections.drafts, id))
            return false;
        return !perform || dropOnDrafts(id);
    };
    const auto rowDrop = [this](const ZezuzozTask& row, OverviewRules::Drop drop, const std::string& id, bool perform) {
        if (!OverviewRules::takesOnRow(m_state.tasks(), row, drop, id))
            return false;
        if (perform && id != row.id) {
            if (drop == OverviewRules::Drop::queueAhead)
                m_state.queue(id, row.id);
            else
                m_state.rankDraft(id, row.id);
        }
        return true;
    };
    m_lanes.at(OverviewSection::queue)->laneRowDrop = rowDrop;
    m_lanes.at(OverviewSection::drafts)->laneRowDrop = rowDrop;
}

bool GoalOverviewView::dropOnQueue(const std::string& id)
{
    if (!OverviewRules::takesOnQueue(m_state.tasks(), m_goalID, id))
        return false;
    m_state.queue(id, std::nullopt);
    return true;
}

bool GoalOverviewView::dropOnDrafts(const std::string& id)
{
    if (!OverviewRules::takesOnDrafts(m_sections.drafts, id))
        return false;
    m_state.rankDraft(id, std::nullopt);
    return true;
}

OverviewLane& GoalOverviewView::lane(OverviewSection section) const
{
    return *m_lanes.at(section);
}

void GoalOverviewView::refresh()
{
    m_refresh.cancel();
    const Goal goal = ZezuzozData::goal(m_state.liveData(), m_goalID);
    const auto pendingMerge = [this](const ZezuzozTask& task) {
        return Board::isPendingMerge(task, m_state.autoMerging(), [this](const ZezuzozTask& t) { return m_state.mergeGate(t); });
    };
    m_sections = GoalOverviewSections(m_state.tasks(goal), ZezuzozData::liveToday, pendingMerge, m_state.me());
    const OverviewCollapse folds(collapsedRaw());
    presentNeedsYou(folds);
    presentWorkArea(folds);
    presentMemory(folds);
}

void GoalOverviewView::presentNeedsYou(const OverviewCollapse& folds)
{
    const bool any = !m_sections.needsYou.empty();
    const bool folded = folds.folds(OverviewSection::needsYou);
    m_needsHeader->setVisible(any);
    m_needsHeader->present(QStringLiteral("Needs you"), int(m_sections.needsYou.size()), !folded);
    m_nothingWaiting->setVisible(!any);
    m_cardGrid->setVisible(any && !folded);
    std::map<std::string, QPointer<NeedsYouCard>> kept;
    m_cardOrder.clear();
    for (const GoalOverviewSections::Waiting& waiting : m_sections.needsYou) {
        QPointer<NeedsYouCard> card;
        if (const auto found = m_cardsByID.find(waiting.id()); found != m_cardsByID.end() && found->second) {
            card = found->second;
            card->present(waiting);
        } else {
            card = new NeedsYouCard(m_state, waiting, m_cardGrid);
        }
        kept[waiting.id()] = card;
        m_cardOrder.push_back(waiting.id());
    }
    for (auto& [id, card] : m_cardsByID)
        if (card && !kept.contains(id)) {
            m_cards->removeWidget(card);
            card->hide();
            card->deleteLater();
        }
    m_cardsByID = std::move(kept);
    m_columns = 0;
    placeCards();
}

// As many cards to a row as fit at their least width.
void GoalOverviewView::placeCards()
{
    const int width = std::max(1, m_scroll->viewport()->width() - 48);
    const int columns = std::max(1, (width + cardSpacing) / (NeedsYouCard::minimumWidth + cardSpacing));
    if (columns == m_columns)
        return;
    m_columns = columns;
    for (const std::string& id : m_cardOrder)
        m_cards->removeWidget(m_cardsByID.at(id));
    for (std::size_t i = 0; i < m_cardOrder.size(); ++i) {
        NeedsYouCard* card = m_cardsByID.at(m_cardOrder[i]);
        m_cards->addWidget(card, int(i) / columns, int(i) % columns, Qt::AlignTop);
        card->show();
    }
    for (int c = 0; c < m_cards->columnCount(); ++c)
        m_cards->setColumnStretch(c, c < columns ? 1 : 0);
}

void GoalOverviewView::presentWorkArea(const OverviewCollapse& folds)
{
    const bool anything = !m_sections.isEmpty();
    m_noTasks->setVisible(!anything);
    m_workArea->setVisible(anything);
    m_sideBySide = OverviewRules::sideBySide(m_state.windowWidth(), m_state.sidebarSpace(), m_state.taskPanelVisible());
    m_workLayout->setDirection(m_sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_workLayout->setSpacing(m_sideBySide ? 20 : 24);
    const bool upNextFolded = folds.folds(OverviewSection::upNext);
    OverviewLane& upNext = *m_lanes.at(OverviewSection::upNext);
    upNext.present({}, upNextFolded);
    upNext.setTitle(QStringLiteral("Up next"));
    const auto header = upNext.findChild<OverviewLaneHeader*>();
    if (header)
        header->present(QStringLiteral("Up next"), int(m_sections.upNextCount()), !upNextFolded);
    const auto laneOf = [&](OverviewSection section, const std::vector<ZezuzozTask>& tasks, bool shown) {
        OverviewLane& made = *m_lanes.at(section);
        made.present(tasks, folds.folds(section));
        made.setVisible(shown && !upNextFolded);
    };
    laneOf(OverviewSection::queue, m_sections.queued, true);
    laneOf(OverviewSection::planning, m_sections.planning, !m_sections.planning.empty());
    laneOf(OverviewSection::drafts, m_sections.drafts, true);
    m_inMotion->present(m_sections.inMotion, folds.folds(OverviewSection::inMotion));
    m_landed->present(m_sections.recentlyLanded, folds.folds(OverviewSection::landed));
    m_landed->setTitle(QStringLiteral("Recently landed · %1").arg(m_sections.recentlyLanded.size()));
    m_landed->setVisible(anything && !m_sections.recentlyLanded.empty());
}

void GoalOverviewView::presentMemory(const OverviewCollapse& folds)
{
    const Wire::Goal* record = m_state.factoryGoal(m_goalID);
    const std::size_t count = m_client->client() ? OverviewRules::goalMemoryCount(record, m_client->client()->memories()) : 0;
    m_memoryHeader->present(QStringLiteral("Memory"), int(count), !folds.folds(OverviewSection::memory));
}

void GoalOverviewView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCards();
}

// The scripted demo folds a block, or lights a lane and drops a task on it a moment later; the drop
// happens even when the page has gone by then.
void GoalOverviewView::onDemo(const QString& name, const QVariant& object)
{
    if (name != overviewText(demo))
        return;
    const QStringList words = object.toStringList();
    if (words.size() < 2)
        return;
    const QString& verb = words[0];
    const std::string argument = words[1].toStdString();
    if (verb == QStringLiteral("toggle")) {
        if (const std::optional<OverviewSection> section = overviewSection(argument))
            toggle(*section);
        return;
    }
    const bool queue = verb == QStringLiteral("dropqueue");
    if (!queue && verb != QStringLiteral("dropdrafts"))
        return;
    OverviewLane* lit = m_lanes.at(queue ? OverviewSection::queue : OverviewSection::drafts);
    lit->setTargeted(true);
    QPointer<OverviewLane> litLane(lit);
    AppState& state = m_state;
    const std::vector<ZezuzozTask> drafts = m_sections.drafts;
    const std::string goalID = m_goalID;
    QTimer::singleShot(demoDropDelayMs, &state, [litLane, &state, queue, argument, drafts, goalID] {
        if (queue) {
            if (OverviewRules::takesOnQueue(state.tasks(), goalID, argument))
                state.queue(argument, std::nullopt);
        } else if (OverviewRules::takesOnDrafts(drafts, argument)) {
            state.rankDraft(argument, std::nullopt);
        }
        if (litLane)
            litLane->setTargeted(false);
    });
}
