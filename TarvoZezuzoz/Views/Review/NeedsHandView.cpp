#include "NeedsHandView.h"

#include "HandRaiseCard.h"
#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/ReviewParts.h>

#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Components/Layout/WidestFirstRow.h>
#include <TarvoZezuzoz/Models/Review/ReviewRules.h>
#include <TarvoZezuzoz/Platform/SpringScroll.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Platform/Transition.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/Views/GoalLists/GoalMenus.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace SymbolLiterals;

namespace {

constexpr int needsHandMaxWidth = 900;
// The narrowest a cut reason in the summary gets: a few letters and the ellipsis.
constexpr int narrowestReason = 40;

// A capsule with a label and a count; filled while it is the active one.
class NeedsHandChip final : public QAbstractButton {
public:
    NeedsHandChip(const QString& label, QWidget* parent) : QAbstractButton(parent)
    {
        setText(label);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setFixedHeight(28);
    }
    void show(std::size_t count, bool active)
    {
        m_count = QString::number(count);
        m_active = active;
        setAccessibleDescription(m_count);
        updateGeometry();
        update();
    }
    const QString& count() const { return m_count; }
    bool active() const { return m_active; }
    QSize sizeHint() const override
    {
        return {20 + QFontMetrics(labelFont()).horizontalAdvance(text()) + 5 + QFontMetrics(labelFont()).horizontalAdvance(m_count), 28};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_active) {
            QPainterPath capsule;
            capsule.addRoundedRect(QRectF(rect()), 14, 14);
            painter.fillPath(capsule, Theme::fillSelected.in(*this));
        }
        painter.setFont(labelFont());
        painter.setPen((m_active ? Theme::text : Theme::textMuted).in(*this));
        const int labelWidth = painter.fontMetrics().horizontalAdvance(text());
        painter.drawText(QRect(10, 0, labelWidth, height()), Qt::AlignVCenter, text());
        painter.setPen((m_active ? ReviewParts::faded(Theme::text, 0.6) : Theme::textFaint).in(*this));
        painter.drawText(QRect(10 + labelWidth + 5, 0, width(), height()), Qt::AlignVCenter, m_count);
    }

private:
    QFont labelFont() const
    {
        return Theme::font(12.5, m_active ? QFont::Medium : QFont::Normal);
    }
    QString m_count;
    bool m_active = false;
};

void clearNeedsHandLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget())
            KeyedWidgets::letGo(old);
        delete item;
    }
}

} // namespace

NeedsHandView::NeedsHandView(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("NeedsHandView"));
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("needsHand.scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    auto* page = new QWidget;
    auto* centring = new QHBoxLayout(page);
    centring->setContentsMargins(40, 30, 40, 30);
    auto* content = new QWidget(page);
    content->setMaximumWidth(needsHandMaxWidth);
    // Stretches rather than an alignment, so the column's wrapped texts get the height their width needs.
    centring->addStretch(1);
    centring->addWidget(content, 1000);
    centring->addStretch(1);
    m_column = static_cast<QVBoxLayout*>(bareColumn(content, 20));
    m_column->addWidget(header());
    m_column->addWidget(filterRow());
    m_empty = new QWidget(content);
    m_empty->setObjectName(QStringLiteral("needsHand.empty"));
    auto* emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->setContentsMargins(0, 60, 0, 60);
    m_column->addWidget(m_empty);
    m_cardsBox = new QWidget(content);
    m_cardsBox->setObjectName(QStringLiteral("needsHand.cards"));
    m_cards.emplace(*bareColumn(m_cardsBox, 20));
    m_column->addWidget(m_cardsBox);
    m_column->addStretch(1);
    m_scroll->setWidget(page);
    connect(&m_state.taskSource(), &TaskSource::tasksChanged, this, [this] { m_refreshCall.schedule(); });
    connect(&m_state.preferences(), &Preferences::changed, this, [this] { m_refreshCall.schedule(); });
    connect(&m_state.navigation(), &Navigation::changed, this, &NeedsHandView::followCursor);
    refresh();
}

NeedsHandView::~NeedsHandView() = default;

void NeedsHandView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void NeedsHandView::setMineOnly(bool mine)
{
    if (m_mineOnly == mine)
        return;
    m_mineOnly = mine;
    refresh();
}

std::vector<std::string> NeedsHandView::shownTasks() const
{
    std::vector<std::string> ids;
    for (const std::string& key : m_cards->keys())
        ids.push_back(key);
    return ids;
}

HandRaiseCard* NeedsHandView::card(const std::string& taskID) const
{
    return qobject_cast<HandRaiseCard*>(m_cards->part(taskID));
}

QWidget* NeedsHandView::header()
{
    auto* box = new QWidget;
    QBoxLayout* stack = bareColumn(box, 8);
    stack->addWidget(ThemedLabel::line(tr("Needs a hand"), Theme::text, Theme::font(28, QFont::DemiBold), box));
    stack->addWidget(ThemedLabel::filling(tr("Agents that stopped and asked for a person: review rounds that ran out, proofs they can't produce, briefs that "
                                "need more input, or fixes that would break the budget. Nothing here moves until someone answers."),
                             Theme::textMuted, Theme::font(13.5), box));
    return box;
}

QWidget* NeedsHandView::chip(const QString& name)
{
    auto* button = new NeedsHandChip(name == QLatin1String("everyone") ? tr("Everyone") : tr("Asking me"), nullptr);
    button->setObjectName(QStringLiteral("needsHand.") + name);
    const bool mine = name != QLatin1String("everyone");
    connect(button, &QAbstractButton::clicked, this, [this, mine] { setMineOnly(mine); });
    return button;
}

QWidget* NeedsHandView::filterRow()
{
    auto* box = new QWidget;
    auto* lines = new QVBoxLayout(box);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(8);
    auto* filters = new QWidget(box);
    QBoxLayout* items = bareRow(filters, 6);
    m_everyone = chip(QStringLiteral("everyone"));
    m_mine = chip(QStringLiteral("mine"));
    items->addWidget(m_everyone);
    items->addWidget(m_mine);
    items->addSpacing(6);
    m_scope = new GoalScopeMenu(m_state, filters);
    m_scope->setObjectName(QStringLiteral("needsHand.scope"));
    m_scope->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    items->addWidget(m_scope);
    items->addStretch(1);
    lines->addWidget(filters);
    // The reasons take a line of their own under the filters, so that each shows whole; where even
    // that line is too narrow, the longest are cut first.
    m_summary = new QWidget(box);
    m_summary->setObjectName(QStringLiteral("needsHand.summary"));
    auto* summary = new WidestFirstRow(m_summary);
    summary->setContentsMargins(0, 0, 0, 0);
    summary->setSpacing(12);
    lines->addWidget(m_summary);
    return box;
}

void NeedsHandView::refresh()
{
    const std::vector<ZezuzozTask> everyone = m_state.inbox().handRaises();
    const std::vector<ZezuzozTask> mine = m_state.inbox().myHandRaises();
    const std::vector<ZezuzozTask>& shown = m_mineOnly ? mine : everyone;
    const auto all = std::size_t(std::ranges::count_if(m_state.taskSource().tasks(), [](const ZezuzozTask& t) { return t.hand.has_value(); }));
    refreshFilters(everyone.size(), mine.size(), all - std::min(all, everyone.size()));
    refreshSummary();
    refreshEmpty(shown.empty(), everyone.size());
    std::vector<std::string> ids;
    for (const ZezuzozTask& task : shown)
        if (task.hand)
            ids.push_back(task.id);
    showCards(ids);
    publishNavigation(ids);
    followCursor();
}

// A card comes in from the leading edge and goes back there, fading; the first cards the page shows
// are simply there.
void NeedsHandView::showCards(const std::vector<std::string>& ids)
{
    static const Transition cardMotion = Transition::fromLeadingEdge(Springs::quick);
    const auto pictureName = [](const std::string& id) { return QStringLiteral("handRaise:") + QString::fromStdString(id); };
    const bool animated = m_cardsShownOnce && isVisible();
    const std::vector<std::string> before = m_cards->keys();
    if (animated)
        for (const std::string& id : before)
            if (HandRaiseCard* going = card(id); going && std::ranges::find(ids, id) == ids.end())
                Transitions::leave(*going, cardMotion, pictureName(id));
    m_cards->show(ids, [this](const std::string& id) { return new HandRaiseCard(m_state, id, true, m_cardsBox); });
    m_cardsBox->setVisible(!ids.empty());
    if (animated)
        for (const std::string& id : ids)
            if (HandRaiseCard* coming = card(id); coming && std::ranges::find(before, id) == before.end())
                Transitions::enter(*coming, cardMotion, pictureName(id));
    m_cardsShownOnce = m_cardsShownOnce || isVisible();
}

void NeedsHandView::refreshFilters(std::size_t everyone, std::size_t mine, std::size_t hidden)
{
    static_cast<NeedsHandChip*>(m_everyone)->show(everyone, !m_mineOnly);
    static_cast<NeedsHandChip*>(m_mine)->show(mine, m_mineOnly);
    m_scope->setHiddenCount(static_cast<long long>(hidden));
}

void NeedsHandView::refreshSummary()
{
    const std::vector<ReviewRules::ReasonCount> counts = ReviewRules::reasonSummary(m_state.inbox().handRaises());
    std::string key;
    for (const auto& count : counts)
        key += count.text + '\n';
    if (key == m_summaryKey && m_summary->layout()->count() == int(counts.size()))
        return;
    m_summaryKey = key;
    clearNeedsHandLayout(m_summary->layout());
    for (const ReviewRules::ReasonCount& count : counts) {
        auto* entry = new QWidget(m_summary);
        entry->setObjectName(QStringLiteral("needsHand.reasonCount"));
        QBoxLayout* parts = bareRow(entry, 4);
        const ReviewRules::Look reason = ReviewRules::reasonLook(count.reason);
        parts->addWidget(new SymbolView(ReviewParts::symbol(reason.symbol), ReviewParts::tone(reason.tone), 11.5, entry));
        ThemedLabel* text = ThemedLabel::elided(ReviewParts::qt(count.text), Theme::textMuted, Theme::font(11.5), entry);
        text->setMinimumWidth(narrowestReason);
        parts->addWidget(text);
        m_summary->layout()->addWidget(entry);
    }
}

void NeedsHandView::refreshEmpty(bool empty, std::size_t inScope)
{
    m_empty->setVisible(empty);
    if (!empty)
        return;
    const ReviewRules::EmptyNote note = ReviewRules::needsHandEmpty(m_mineOnly, inScope);
    const std::string key = note.detail + '\n' + note.action.value_or("");
    if (key == m_emptyKey && m_empty->layout()->count() > 0)
        return;
    m_emptyKey = key;
    clearNeedsHandLayout(m_empty->layout());
    EmptyState state{tr("No one's stuck"), "hand.thumbsup"_symbol, ReviewParts::qt(note.detail), std::nullopt, std::nullopt};
    if (note.action)
        state.action = EmptyState::Action{ReviewParts::qt(*note.action), std::nullopt, [this] { setMineOnly(false); }};
    auto* view = new EmptyStateView(std::move(state), m_empty);
    view->setObjectName(QStringLiteral("needsHand.emptyState"));
    m_empty->layout()->addWidget(view);
    static_cast<QVBoxLayout*>(m_empty->layout())->setAlignment(view, Qt::AlignHCenter);
}

// The listed tasks become the keyboard's list while the page shows.
void NeedsHandView::publishNavigation(const std::vector<std::string>& ids)
{
    if (!isVisible())
        return;
    m_keyNav.setLayout(TaskKeyNav::Layout::list(ids), [&state = m_state](const std::string& id) { state.openFocus(id); });
}

void NeedsHandView::followCursor()
{
    const std::optional<std::string>& cursor = m_state.navigation().keyboardCursor();
    for (const std::string& id : m_cards->keys()) {
        HandRaiseCard* shown = card(id);
        const bool ringed = cursor == id;
        shown->setCursorRing(ringed);
        if (ringed && isVisible())
            SpringScroll::glide(*m_scroll, Springs::quick, [this, shown] { m_scroll->ensureWidgetVisible(shown, 0, 40); });
    }
}
