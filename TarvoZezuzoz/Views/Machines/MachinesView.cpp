#include "MachinesView.h"

#include "MachineCard.h"
#include "MachinesScreenParts.h"
#include "QueueSection.h"

#include <TarvoZezuzoz/Models/Machines/LocalMachinesScreenRules.h>
#include <TarvoZezuzoz/Models/Machines/MachineSheet.h>
#include <TarvoZezuzoz/Models/Machines/MachinesScreenRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Banners/StrandedBanners.h>

#include <QAbstractButton>
#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

using namespace SymbolLiterals;
namespace Rules = LocalMachinesScreenRules;
namespace Parts = MachinesScreenParts;

namespace {

const QString localMachinesPrefix = QStringLiteral("localMachines");

ThemeColor localMachinesStatColor(Rules::StatTone tone)
{
    switch (tone) {
    case Rules::StatTone::running: return Theme::State::building;
    case Rules::StatTone::team: return Theme::accent;
    case Rules::StatTone::queued: return Theme::State::awaitingApproval;
    case Rules::StatTone::offline: return Theme::State::cancelled;
    }
    return Theme::State::building;
}

} // namespace

MachinesView::MachinesView(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("MachinesView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = Parts::makeCentredScroll(this, makeColumn(), QStringLiteral("localMachines.scroll"));
    outer->addWidget(m_scroll);
    followScrollStart();
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { m_growCall.schedule(); });

    for (auto signal : {&AppState::machinesChanged, &AppState::demoChanged, &AppState::windowChanged, &AppState::navigationChanged,
                        &AppState::composerChanged, &AppState::sheetsChanged})
        connect(&m_state, signal, this, &MachinesView::scheduleRefresh);
    refresh();
}

MachinesView::~MachinesView() = default;

QWidget* MachinesView::makeColumn()
{
    m_sections = Parts::makeColumn(this, localMachinesPrefix);
    m_column = m_sections->parentWidget();
    m_sections->addWidget(makeHeader(m_column));
    m_stats = Parts::makeStatsRow(localMachinesPrefix, m_column);
    m_sections->addWidget(m_stats);
    m_bannerColumn = new QVBoxLayout;
    m_bannerColumn->setContentsMargins(0, 0, 0, 0);
    m_bannerColumn->setSpacing(Parts::sectionSpacing);
    m_sections->addLayout(m_bannerColumn);
    m_gridLayout = Parts::makeCardGrid(localMachinesPrefix, m_column);
    m_grid = m_gridLayout->parentWidget();
    m_sections->addWidget(m_grid);
    auto* queue = new QueueSection(m_state, m_column);
    queue->setObjectName(QStringLiteral("localMachines.queue"));
    m_sections->addWidget(queue);
    m_sections->addStretch(1);
    return m_column;
}

QWidget* MachinesView::makeHeader(QWidget* column)
{
    const Parts::Header header = Parts::makeHeader(localMachinesPrefix, QStringLiteral("localMachines.explainer"), column);
    header.titleRow->addStretch(1);
    auto* add = new Parts::PlainButton(QString::fromLatin1(Rules::addTitle.data(), qsizetype(Rules::addTitle.size())), "plus"_symbol,
                                       Theme::text, 13, 30, header.widget);
    add->setObjectName(QStringLiteral("localMachines.add"));
    connect(add, &QAbstractButton::clicked, this, [this] { m_state.setMachineSheet(MachineSheet::makeNew()); });
    header.titleRow->addWidget(add, 0, Qt::AlignVCenter);
    header.explainer->setText(QString::fromLatin1(Rules::explainer.data(), qsizetype(Rules::explainer.size())));
    return header.widget;
}

void MachinesView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_growCall.schedule();
}

bool MachinesView::isNarrow() const
{
    return MachinesScreenRules::isNarrow(m_state.windowWidth(), m_state.sidebarSpace(), m_state.taskPanelVisible());
}

void MachinesView::refresh()
{
    m_refreshCall.cancel();
    const int padding = MachinesScreenRules::sidePadding(isNarrow());
    m_sections->setContentsMargins(padding, Parts::verticalPadding, padding, Parts::verticalPadding);
    refreshStats();
    refreshBanners();
    refreshCards();
}

void MachinesView::refreshStats()
{
    Parts::showStats(*m_stats, localMachinesPrefix, Rules::statPills(m_state.fleet(), m_state.queue().size(), Rules::offlineCount(m_state.machines())),
                     localMachinesStatColor);
}

// Each banner follows its own machine; the column changes only when machines gain or lose their
// stranded sessions.
void MachinesView::refreshBanners()
{
    std::vector<std::string> ids = Rules::bannerMachines(m_state.machines());
    if (ids == m_bannerIDs)
        return;
    m_bannerIDs = std::move(ids);
    Parts::clearLayout(*m_bannerColumn);
    for (const std::string& id : m_bannerIDs)
        m_bannerColumn->addWidget(new OfflineBanner(m_state, id, m_column));
}

// A card stays while its machine does, so what it holds (an open menu, its own refresh) survives
// the machine's changes; the grid is laid out again only when machines come, go or move, the
// number of columns changes, or more rows come near the view.
void MachinesView::refreshCards()
{
    std::vector<std::string> order;
    for (const Machine& machine : m_state.machines())
        order.push_back(machine.id);
    const int columns = MachinesScreenRules::cardColumns(isNarrow());
    if (order != m_cardOrder || columns != m_cardColumns) {
        dropCardsOfRemovedMachines(order);
        m_cardOrder = std::move(order);
        m_cardColumns = columns;
        placeCards();
    }
    m_growCall.schedule();
}

void MachinesView::dropCardsOfRemovedMachines(const std::vector<std::string>& order)
{
    const std::set<std::string> kept(order.begin(), order.end());
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (kept.count(it->first)) {
            ++it;
            continue;
        }
        delete it->second;
        it = m_cards.erase(it);
    }
}

// The first `m_builtCount` machines have cards, and so does every machine that had one already:
// a card once built is never hidden or built again.
void MachinesView::placeCards()
{
    for (std::size_t index = 0; index < m_cardOrder.size(); ++index)
        if (m_cards.count(m_cardOrder[index]))
            m_builtCount = std::max(m_builtCount, index + 1);
    m_builtCount = std::min(m_builtCount, m_cardOrder.size());
    while (QLayoutItem* item = m_gridLayout->takeAt(0))
        delete item;
    Parts::setCardColumns(*m_gridLayout, m_cardColumns);
    for (std::size_t index = 0; index < m_builtCount; ++index) {
        MachineCard*& card = m_cards[m_cardOrder[index]];
        if (!card)
            card = new MachineCard(m_state, m_cardOrder[index], m_grid);
        m_gridLayout->addWidget(card, int(index) / m_cardColumns, int(index) % m_cardColumns, Qt::AlignTop);
    }
}

// One more row of cards while the end of the grid lies within a screenful below the view; the next
// look waits for the layout to place that row.
void MachinesView::growTowardView()
{
    if (m_builtCount >= m_cardOrder.size() || m_cardColumns == 0)
        return;
    QWidget* viewport = m_scroll->viewport();
    const int gridEnd = m_grid->mapTo(viewport, QPoint(0, m_grid->height())).y();
    if (gridEnd > 2 * viewport->height())
        return;
    m_builtCount += std::size_t(m_cardColumns);
    placeCards();
    m_growCall.schedule();
}

// Started at the bottom, the view keeps to it as its content grows, until the person scrolls.
void MachinesView::followScrollStart()
{
    m_keepToBottom = Rules::startsAtBottom(m_state.appDefaults().string(Rules::scrollKey));
    if (!m_keepToBottom)
        return;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_keepToBottom)
            bar->setValue(maximum);
    });
    connect(bar, &QScrollBar::actionTriggered, this, [this] { m_keepToBottom = false; });
}
