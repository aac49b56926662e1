#include "MachinesView.h"

#include "MachineCard.h"
#include "QueueSection.h"

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/LocalMachinesScreenRules.h>
#include <TarvoZezuzoz/Models/MachineSheet.h>
#include <TarvoZezuzoz/Models/MachinesScreenRules.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Banners/StrandedBanners.h>
#include <TarvoZezuzoz/Views/Sessions/NativePanel.h>

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

using namespace SymbolLiterals;
namespace Rules = LocalMachinesScreenRules;

namespace {

constexpr int localMachinesColumnMaximumWidth = 1160;
constexpr int localMachinesColumnShare = 1000;
constexpr int localMachinesVerticalPadding = 30;
constexpr int localMachinesSectionSpacing = 22;
constexpr int localMachinesCardSpacing = 16;
constexpr int localMachinesExplainerMaximumWidth = 760;
constexpr int localMachinesMostColumns = 2;

// "Add this computer": a plus and the title on the neutral fill, bordered; the whole of it takes
// the click.
class LocalMachinesAddButton final : public QAbstractButton {
public:
    explicit LocalMachinesAddButton(QWidget* parent) : QAbstractButton(parent), m_font(Theme::font(13, QFont::Medium))
    {
        setText(QString::fromLatin1(Rules::addTitle.data(), qsizetype(Rules::addTitle.size())));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return {padding + glyph + gap + QFontMetrics(m_font).horizontalAdvance(text()) + padding, 30}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(shape, Theme::fill.in(*this));
        painter.setPen(QPen(Theme::stroke.in(*this), 1));
        painter.drawPath(shape);
        const QPixmap plus = Icons::pixmap("plus"_symbol, Theme::text.in(*this), glyph, devicePixelRatioF());
        painter.drawPixmap(QPointF(padding, (height() - glyph) / 2.0), plus);
        painter.setPen(Theme::text.in(*this));
        painter.setFont(m_font);
        painter.drawText(QRectF(padding + glyph + gap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    static constexpr int padding = 12;
    static constexpr int glyph = 11;
    static constexpr int gap = 6;
    QFont m_font;
};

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

QWidget* localMachinesStatPill(const Rules::StatPill& stat, QWidget* parent)
{
    auto* pill = new NativePanel(NativeSurface{Theme::fill, 1, std::nullopt, 1, 15}, parent);
    pill->setObjectName(QStringLiteral("localMachines.stat.") + QString::fromStdString(stat.label));
    pill->setFixedHeight(30);
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(11, 0, 11, 0);
    row->setSpacing(6);
    auto* dot = new NativePanel(NativeSurface{localMachinesStatColor(stat.tone), 1, std::nullopt, 1, 3.5}, pill);
    dot->setFixedSize(7, 7);
    row->addWidget(dot, 0, Qt::AlignVCenter);
    auto* value = new ThemedLabel(QString::fromStdString(stat.value), Theme::text, Theme::font(13, QFont::DemiBold), pill);
    value->setObjectName(QStringLiteral("stat.value"));
    row->addWidget(value);
    auto* label = new ThemedLabel(QString::fromStdString(stat.label), Theme::textMuted, Theme::font(12.5), pill);
    label->setObjectName(QStringLiteral("stat.label"));
    row->addWidget(label);
    return pill;
}

// A row lets a wrapping text take its height at the width it gets, up to its maximum.
QHBoxLayout* localMachinesLeadingRow(QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(widget, 1);
    row->addStretch(0);
    return row;
}

void localMachinesClearLayout(QLayout& layout)
{
    while (QLayoutItem* item = layout.takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

MachinesView::MachinesView(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("MachinesView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("localMachines.scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget(m_scroll);
    holder->setAutoFillBackground(false);
    auto* centring = new QHBoxLayout(holder);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addStretch(1);
    centring->addWidget(makeColumn(), localMachinesColumnShare);
    centring->addStretch(1);
    m_scroll->setWidget(holder);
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
    auto* column = new QWidget(this);
    m_column = column;
    column->setObjectName(QStringLiteral("localMachines.column"));
    column->setMaximumWidth(localMachinesColumnMaximumWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_sections = new QVBoxLayout(column);
    m_sections->setSpacing(localMachinesSectionSpacing);
    m_sections->addWidget(makeHeader(column));
    m_stats = new QWidget(column);
    m_stats->setObjectName(QStringLiteral("localMachines.stats"));
    auto* statsRow = new QHBoxLayout(m_stats);
    statsRow->setContentsMargins(0, 0, 0, 0);
    statsRow->setSpacing(10);
    m_sections->addWidget(m_stats);
    m_bannerColumn = new QVBoxLayout;
    m_bannerColumn->setContentsMargins(0, 0, 0, 0);
    m_bannerColumn->setSpacing(localMachinesSectionSpacing);
    m_sections->addLayout(m_bannerColumn);
    m_grid = new QWidget(column);
    m_grid->setObjectName(QStringLiteral("localMachines.grid"));
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setHorizontalSpacing(localMachinesCardSpacing);
    m_gridLayout->setVerticalSpacing(localMachinesCardSpacing);
    m_sections->addWidget(m_grid);
    auto* queue = new QueueSection(m_state, column);
    queue->setObjectName(QStringLiteral("localMachines.queue"));
    m_sections->addWidget(queue);
    m_sections->addStretch(1);
    return column;
}

QWidget* MachinesView::makeHeader(QWidget* column)
{
    auto* header = new QWidget(column);
    header->setObjectName(QStringLiteral("localMachines.header"));
    auto* stack = new QVBoxLayout(header);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    auto* row = new QHBoxLayout;
    auto* title = new ThemedLabel(QStringLiteral("Machines"), Theme::text, Theme::font(28, QFont::DemiBold), header);
    title->setObjectName(QStringLiteral("localMachines.title"));
    row->addWidget(title, 0, Qt::AlignVCenter);
    row->addStretch(1);
    auto* add = new LocalMachinesAddButton(header);
    add->setObjectName(QStringLiteral("localMachines.add"));
    connect(add, &QAbstractButton::clicked, this, [this] { m_state.setMachineSheet(MachineSheet::makeNew()); });
    row->addWidget(add, 0, Qt::AlignVCenter);
    stack->addLayout(row);
    auto* explainer = new ThemedLabel(QString::fromLatin1(Rules::explainer.data(), qsizetype(Rules::explainer.size())), Theme::textMuted,
                                      Theme::font(13.5), header);
    explainer->setObjectName(QStringLiteral("localMachines.explainer"));
    explainer->setWordWrap(true);
    explainer->setMaximumWidth(localMachinesExplainerMaximumWidth);
    stack->addLayout(localMachinesLeadingRow(explainer));
    return header;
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
    m_sections->setContentsMargins(padding, localMachinesVerticalPadding, padding, localMachinesVerticalPadding);
    refreshStats();
    refreshBanners();
    refreshCards();
}

void MachinesView::refreshStats()
{
    auto* row = static_cast<QHBoxLayout*>(m_stats->layout());
    localMachinesClearLayout(*row);
    const std::vector<Machine>& machines = m_state.machines();
    for (const Rules::StatPill& stat : Rules::statPills(m_state.fleet(), m_state.queue().size(), Rules::offlineCount(machines)))
        row->addWidget(localMachinesStatPill(stat, m_stats));
    row->addStretch(1);
}

// Each banner follows its own machine; the column changes only when machines gain or lose their
// stranded sessions.
void MachinesView::refreshBanners()
{
    std::vector<std::string> ids = Rules::bannerMachines(m_state.machines());
    if (ids == m_bannerIDs)
        return;
    m_bannerIDs = std::move(ids);
    localMachinesClearLayout(*m_bannerColumn);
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
    for (int column = 0; column < localMachinesMostColumns; ++column)
        m_gridLayout->setColumnStretch(column, column < m_cardColumns ? 1 : 0);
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
