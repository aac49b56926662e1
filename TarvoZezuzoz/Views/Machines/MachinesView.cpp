#include "MachinesView.h"

#include "LazyCardGrid.h"
#include "MachineCard.h"
#include "MachinesScreenParts.h"
#include "QueueSection.h"

#include <TarvoZezuzoz/Components/BottomAnchor.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Machines/LocalMachinesScreenRules.h>
#include <TarvoZezuzoz/Models/Machines/MachineSheet.h>
#include <TarvoZezuzoz/Models/Machines/MachinesScreenRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Banners/StrandedBanners.h>

#include <QAbstractButton>
#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>


using namespace SymbolLiterals;
namespace LocalScreenRules = LocalMachinesScreenRules;
namespace Parts = MachinesScreenParts;

namespace {

const QString localMachinesPrefix = QStringLiteral("localMachines");

ThemeColor localMachinesStatColor(LocalScreenRules::StatTone tone)
{
    switch (tone) {
    case LocalScreenRules::StatTone::running: return Theme::State::building;
    case LocalScreenRules::StatTone::team: return Theme::accent;
    case LocalScreenRules::StatTone::queued: return Theme::State::awaitingApproval;
    case LocalScreenRules::StatTone::offline: return Theme::State::cancelled;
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
    m_cards = new LazyCardGrid(*m_gridLayout, *m_scroll, [this](const std::string& id, QWidget* grid) { return new MachineCard(m_state, id, grid); }, this);
    connect(&m_state.composer(), &Composer::changed, this, &MachinesView::scheduleRefresh);
    connect(&m_state.sheets(), &Sheets::changed, this, &MachinesView::scheduleRefresh);
    for (auto signal : {&DemoOrganisation::machinesChanged, &DemoOrganisation::changed})
        connect(&m_state.demo(), signal, this, &MachinesView::scheduleRefresh);
    connect(&m_state.navigation(), &Navigation::changed, this, &MachinesView::scheduleRefresh);
    connect(&m_state.windowLayout(), &WindowLayout::changed, this, &MachinesView::scheduleRefresh);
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
    m_banners.emplace(*m_bannerColumn);
    m_gridLayout = Parts::makeCardGrid(localMachinesPrefix, m_column);
    m_sections->addWidget(m_gridLayout->parentWidget());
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
    auto* add = new Parts::PlainButton(QString::fromLatin1(LocalScreenRules::addTitle.data(), qsizetype(LocalScreenRules::addTitle.size())), "plus"_symbol,
                                       Theme::text, 13, 30, header.widget);
    add->setObjectName(QStringLiteral("localMachines.add"));
    connect(add, &QAbstractButton::clicked, this, [this] { m_state.sheets().setMachineSheet(MachineSheet::makeNew()); });
    header.titleRow->addWidget(add, 0, Qt::AlignVCenter);
    header.explainer->setText(QString::fromLatin1(LocalScreenRules::explainer.data(), qsizetype(LocalScreenRules::explainer.size())));
    return header.widget;
}

void MachinesView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_cards)
        m_cards->lookAgain();
}

std::size_t MachinesView::builtCards() const
{
    return m_cards->madeCount();
}

bool MachinesView::isNarrow() const
{
    return MachinesScreenRules::isNarrow(m_state.windowLayout().windowWidth(), m_state.windowLayout().sidebarSpace(), m_state.taskPanelVisible());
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
    Parts::showStats(*m_stats, localMachinesPrefix, LocalScreenRules::statPills(m_state.demo().fleet(), m_state.demo().queue().size(), LocalScreenRules::offlineCount(m_state.demo().machines())),
                     localMachinesStatColor);
}

// Each banner follows its own machine and stays while the machine has stranded sessions.
void MachinesView::refreshBanners()
{
    m_banners->show(LocalScreenRules::bannerMachines(m_state.demo().machines()), [this](const std::string& id) { return new OfflineBanner(m_state, id, m_column); });
}

void MachinesView::refreshCards()
{
    std::vector<std::string> order;
    for (const Machine& machine : m_state.demo().machines())
        order.push_back(machine.id);
    m_cards->show(std::move(order), MachinesScreenRules::cardColumns(isNarrow()));
}

// Started at the bottom, the view keeps to it as its content grows, until the person scrolls.
void MachinesView::followScrollStart()
{
    if (LocalScreenRules::startsAtBottom(m_state.appDefaults().string(LocalScreenRules::scrollKey)))
        m_bottom = &BottomAnchor::attach(*m_scroll);
}
