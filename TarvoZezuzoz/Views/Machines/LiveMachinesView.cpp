#include "LiveMachinesView.h"

#include "ConnectionPill.h"
#include "LazyCardGrid.h"
#include "LiveMachineCard.h"
#include "MachinesScreenParts.h"
#include "RecentEnds.h"

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Components/WindowSheet.h>
#include <TarvoZezuzoz/Models/Machines/MachinesScreenRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/OpenSession.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Sessions/NativePanel.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>
#include <map>
#include <tuple>

using namespace SymbolLiterals;
namespace ScreenRules = MachinesScreenRules;
namespace Parts = MachinesScreenParts;

namespace {

const QString machinesPrefix = QStringLiteral("machines");

// A rounded surface whose whole area takes a click.
class MachinesTapSurface final : public NativePanel {
public:
    MachinesTapSurface(NativeSurface surface, std::function<void()> tapped, QWidget* parent)
        : NativePanel(std::move(surface), parent), m_tapped(std::move(tapped))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_tapped();
        NativePanel::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_tapped;
};

ThemeColor machinesStatColor(ScreenRules::StatTone tone)
{
    switch (tone) {
    case ScreenRules::StatTone::online: return Theme::State::merged;
    case ScreenRules::StatTone::sessions: return Theme::State::building;
    case ScreenRules::StatTone::waiting: return Theme::State::awaitingApproval;
    case ScreenRules::StatTone::unexpected: return Theme::State::cancelled;
    }
    return Theme::State::merged;
}

} // namespace

LiveMachinesView::LiveMachinesView(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_memory(LiveMachinesMemory::of(state))
{
    setObjectName(QStringLiteral("LiveMachinesView"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = Parts::makeCentredScroll(this, makeColumn(), QStringLiteral("machines.scroll"));
    outer->addWidget(m_scroll);

    m_cards = new LazyCardGrid(*m_gridLayout, *m_scroll, [this](const std::string& id, QWidget* grid) { return new LiveMachineCard(m_state, id, grid); }, this);
    for (auto signal : {&ZezuzozRecords::machinesChanged, &ZezuzozRecords::feedTasksChanged, &ZezuzozRecords::endsChanged,
             &ZezuzozRecords::statusChanged, &ZezuzozRecords::factoryChanged})
        connect(&m_state.factory(), signal, this, &LiveMachinesView::scheduleRefresh);
    connect(&m_state.windowLayout(), &WindowLayout::changed, this, &LiveMachinesView::scheduleRefresh);
    connect(&m_state.navigation(), &Navigation::changed, this, &LiveMachinesView::scheduleRefresh);
    connect(&m_state.popovers(), &TaskPopovers::changed, this, &LiveMachinesView::takeOpeningRequest);
    connect(&m_state.script(), &ScriptPlayer::posted, this,
            [this](const QString& name, const QVariant& object, const QVariantMap&) { demoPosted(name, object); });
    refresh();
}

LiveMachinesView::~LiveMachinesView() = default;

void LiveMachinesView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_cards)
        m_cards->lookAgain();
}

QWidget* LiveMachinesView::makeColumn()
{
    m_sections = Parts::makeColumn(this, machinesPrefix);
    m_column = m_sections->parentWidget();
    m_sections->addWidget(makeHeader());
    m_tooNew = new TooNewBanner(m_state, m_column);
    m_sections->addWidget(m_tooNew);
    m_empty = makeEmptyState();
    m_sections->addLayout(Parts::leadingRow(m_empty));
    m_content = new QWidget(m_column);
    m_content->setObjectName(QStringLiteral("machines.content"));
    m_contentSections = new QVBoxLayout(m_content);
    m_contentSections->setContentsMargins(0, 0, 0, 0);
    m_contentSections->setSpacing(Parts::sectionSpacing);
    m_stats = Parts::makeStatsRow(machinesPrefix, m_content);
    m_contentSections->addWidget(m_stats);
    m_gridLayout = Parts::makeCardGrid(machinesPrefix, m_content);
    m_contentSections->addWidget(m_gridLayout->parentWidget());
    m_queue = new QWidget(m_content);
    m_queue->setObjectName(QStringLiteral("machines.queue"));
    auto* queueColumn = new QVBoxLayout(m_queue);
    queueColumn->setContentsMargins(0, 0, 0, 0);
    queueColumn->setSpacing(10);
    auto* queueRows = new QVBoxLayout;
    queueRows->setSpacing(6);
    queueColumn->addLayout(queueRows);
    m_queueTitle.emplace(*queueColumn);
    m_queueRows.emplace(*queueRows);
    m_contentSections->addWidget(m_queue);
    m_sections->addWidget(m_content);
    m_sections->addStretch(1);
    return m_column;
}

QWidget* LiveMachinesView::makeHeader()
{
    const Parts::Header header = Parts::makeHeader(machinesPrefix, QStringLiteral("machines.subtitle"), m_column);
    header.titleRow->addWidget(new ConnectionPill(m_state, header.widget), 0, Qt::AlignVCenter);
    header.titleRow->addStretch(1);
    auto* add = new Parts::PlainButton(QStringLiteral("Add machine"), "plus"_symbol, Theme::accent, 13, 30, header.widget);
    add->setObjectName(QStringLiteral("machines.add"));
    add->setToolTip(QStringLiteral("Add a machine to this factory"));
    connect(add, &QAbstractButton::clicked, this, [this] { addMachine(AddMachineSheet::Method::shell); });
    header.titleRow->addWidget(add, 0, Qt::AlignVCenter);
    m_subtitle = header.explainer;
    return header.widget;
}

QWidget* LiveMachinesView::makeEmptyState()
{
    auto* card = new NativePanel(NativeSurface{Theme::cardBG, 1, Theme::stroke, 1, 14}, m_column);
    card->setObjectName(QStringLiteral("machines.empty"));
    card->setMaximumWidth(560);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    auto* symbol = new SymbolView("desktopcomputer.and.arrow.down"_symbol, Theme::accent, 26, card);
    symbol->setObjectName(QStringLiteral("machines.empty.symbol"));
    column->addWidget(symbol, 0, Qt::AlignLeft);
    column->addWidget(new ThemedLabel(QStringLiteral("Add your first machine"), Theme::text, Theme::font(18, QFont::DemiBold), card));
    auto* detail = ThemedLabel::wrapped(QStringLiteral("Install the runner on a Mac or Linux box you work on. It dials out to the factory, so "
                                                       "nothing needs to be opened up; sessions keep running in tmux even when the runner restarts."),
                                        Theme::textMuted, Theme::font(13.5), card);
    column->addWidget(detail);
    auto* commands = new PrimaryButton(QStringLiteral("Get the commands"), std::nullopt, card);
    commands->setObjectName(QStringLiteral("machines.getCommands"));
    commands->setToolTip(QStringLiteral("Show the commands that add a machine"));
    connect(commands, &QAbstractButton::clicked, this, [this] { addMachine(AddMachineSheet::Method::shell); });
    column->addWidget(commands, 0, Qt::AlignLeft);
    return card;
}

const std::vector<Wire::Machine>& LiveMachinesView::machines() const
{
    return m_state.factory().feed().machines();
}

bool LiveMachinesView::isNarrow() const
{
    return ScreenRules::isNarrow(m_state.windowLayout().windowWidth(), m_state.windowLayout().sidebarSpace(), m_state.taskPanelVisible());
}

void LiveMachinesView::scheduleRefresh()
{
    m_refreshCall.schedule();
}

void LiveMachinesView::refresh()
{
    m_refreshCall.cancel();
    const ZezuzozRecords& factory = m_state.factory();
    m_subtitle->setText(QString::fromStdString(ScreenRules::subtitle(factory.org())));
    m_tooNew->setVisible(factory.status().phase == LiveConnection::Phase::tooNew);
    const bool none = machines().empty();
    m_empty->setVisible(none);
    m_content->setVisible(!none);
    refreshLayout();
    if (none)
        return;
    refreshStats();
    refreshCards();
    refreshQueue();
    refreshEnds();
}

void LiveMachinesView::refreshLayout()
{
    const int padding = ScreenRules::sidePadding(isNarrow());
    m_sections->setContentsMargins(padding, Parts::verticalPadding, padding, Parts::verticalPadding);
}

void LiveMachinesView::refreshStats()
{
    std::vector<Wire::EndCause> causes;
    for (const EndRecord& record : m_state.factory().ends())
        causes.push_back(record.end.cause);
    Parts::showStats(*m_stats, machinesPrefix, ScreenRules::statPills(ScreenRules::stats(machines(), causes)), machinesStatColor);
}

// Each card follows its own machine and stays while it does; cards are made as they near the view.
void LiveMachinesView::refreshCards()
{
    std::vector<std::string> ids;
    for (const Wire::Machine& machine : machines())
        ids.push_back(machine.id);
    m_cards->show(std::move(ids), ScreenRules::cardColumns(isNarrow()));
}

// A queued task keeps its row while what the row shows stays the same.
void LiveMachinesView::refreshQueue()
{
    std::vector<const Wire::Task*> tasks;
    for (const Wire::Task& task : m_state.factory().feed().tasks())
        tasks.push_back(&task);
    const std::vector<const Wire::Task*> queue = ScreenRules::waitingQueue(tasks);
    m_queue->setVisible(!queue.empty());
    const std::string title = ScreenRules::queueTitle(queue.size());
    m_queueTitle->show(queue.empty() ? std::vector<std::string>{} : std::vector{m_queueTitle->versioned("title", title)},
                       [&](const std::string&) { return new SectionLabel(QString::fromStdString(title), m_queue); });
    std::vector<std::string> keys;
    std::map<std::string, const Wire::Task*> taskOf;
    for (const Wire::Task* task : queue) {
        keys.push_back(m_queueRows->versioned(task->id, std::make_tuple(task->title, task->shareable, task->waiting, ScreenRules::offersRunNow(*task))));
        taskOf.emplace(keys.back(), task);
    }
    m_queueRows->show(keys, [&](const std::string& key) { return makeQueueRow(*taskOf.at(key)); });
}

QWidget* LiveMachinesView::makeQueueRow(const Wire::Task& task)
{
    const std::string id = task.id;
    auto* row = new MachinesTapSurface(NativeSurface{Theme::fillSubtle, 1, std::nullopt, 1, 9}, [this, id] { openTask(id); }, m_queue);
    row->setObjectName(QStringLiteral("machines.queued.") + QString::fromStdString(id));
    row->setFixedHeight(36);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 0, 12, 0);
    line->setSpacing(10);
    auto* idLabel = new ThemedLabel(QString::fromStdString(task.id), Theme::textMuted, Theme::monospacedFont(11.5, QFont::DemiBold), row);
    idLabel->setObjectName(QStringLiteral("queued.id"));
    line->addWidget(idLabel);
    auto* title = ThemedLabel::elided(QString::fromStdString(task.title), Theme::text, Theme::font(12.5, QFont::Medium), row, QStringLiteral("queued.title"));
    line->addWidget(title, 1);
    if (task.shareable) {
        auto* shareable = new ThemedLabel(QStringLiteral("Shareable"), Theme::State::planning, Theme::font(10.5, QFont::Medium), row);
        shareable->setObjectName(QStringLiteral("queued.shareable"));
        line->addWidget(shareable);
    }
    line->addSpacing(8);
    auto* waiting = ThemedLabel::elided(QString::fromStdString(task.waiting.value_or(std::string())), Theme::State::awaitingApproval, Theme::font(12), row, QStringLiteral("queued.waiting"));
    line->addWidget(waiting);
    if (ScreenRules::offersRunNow(task)) {
        auto* runNow = new Parts::PlainButton(QStringLiteral("Run now"), "bolt"_symbol, Theme::State::awaitingApproval, 11.5, 24, row);
        runNow->setObjectName(QStringLiteral("queued.runNow"));
        runNow->setToolTip(QString::fromLatin1(runNowHelp));
        connect(runNow, &QAbstractButton::clicked, this, [this, id] { m_state.operations().forceStart(id); });
        line->addWidget(runNow);
    }
    return row;
}

void LiveMachinesView::refreshEnds()
{
    const bool any = !m_state.factory().ends().empty();
    if (any == (m_ends != nullptr))
        return;
    if (!any) {
        KeyedWidgets::letGo(m_ends);
        m_ends = nullptr;
        return;
    }
    m_ends = new RecentEnds(m_state, m_content);
    m_contentSections->addWidget(m_ends);
}

void LiveMachinesView::open(const OpenSession& session)
{
    m_state.openLiveSession(session.machine, session.session);
}

void LiveMachinesView::startSession(const std::string& machine, const std::string& agent)
{
    m_memory.startSession(machine, agent);
}

void LiveMachinesView::addMachine(AddMachineSheet::Method method)
{
    if (m_addSheet) {
        m_addSheet->setMethod(method);
        return;
    }
    m_addSheet = AddMachineSheet::forApp(m_state, method, this);
    m_addSheet->setAttribute(Qt::WA_DeleteOnClose);
    WindowSheet::present(*m_addSheet, *window());
}

void LiveMachinesView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    takeOpeningRequest();
    startLookingForFirstSession();
}

void LiveMachinesView::hideEvent(QHideEvent* event)
{
    stopLookingForFirstSession();
    QWidget::hideEvent(event);
}

// A request made anywhere in the app is taken up once the screen shows, and taken only once.
void LiveMachinesView::takeOpeningRequest()
{
    if (!isVisible() || !m_state.popovers().openingLiveSession())
        return;
    const OpenSession request = *m_state.popovers().openingLiveSession();
    m_state.popovers().setOpeningLiveSession(std::nullopt);
    open(request);
}

// One search at a time, started each time the screen comes into view, and only while it shows:
// leaving the screen ends it, so it never opens a session behind the person's back.
void LiveMachinesView::startLookingForFirstSession()
{
    if (m_lookingForFirst)
        return;
    if (!ScreenRules::opensFirstSession(m_state.appDefaults().string(ScreenRules::liveSessionKey)))
        return;
    m_lookingForFirst = true;
    m_launchTries = 0;
    lookForFirstSession(++m_launchSearch);
}

void LiveMachinesView::stopLookingForFirstSession()
{
    m_lookingForFirst = false;
    ++m_launchSearch;
}

void LiveMachinesView::lookForFirstSession(std::uint64_t search)
{
    if (!m_lookingForFirst || search != m_launchSearch)
        return;
    ++m_launchTries;
    if (const auto first = ScreenRules::firstSession(machines())) {
        stopLookingForFirstSession();
        open({first->machine, first->session});
        return;
    }
    if (m_launchTries >= launchAttempts)
        return stopLookingForFirstSession();
    m_state.clock().after(launchRetry, this, [this, search] { lookForFirstSession(search); });
}

void LiveMachinesView::demoPosted(const QString& name, const QVariant& object)
{
    if (name != QLatin1String(demoAdd) || !isVisible())
        return;
    const bool cloudInit = object.typeId() == QMetaType::QString && object.toString() == QLatin1String("cloud-init");
    addMachine(cloudInit ? AddMachineSheet::Method::cloudInit : AddMachineSheet::Method::shell);
}

void LiveMachinesView::openTask(const std::string& id)
{
    m_state.sheets().setPendingTab(std::string("session"));
    if (const ZezuzozTask* task = m_state.taskSource().task(id))
        m_state.setDestination(Destination(Destination::Kind::goal, task->goalID));
    m_state.openFocus(id);
}
