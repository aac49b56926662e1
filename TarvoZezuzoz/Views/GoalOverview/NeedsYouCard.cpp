#include "NeedsYouCard.h"

#include <TarvoZezuzoz/Components/Avatar/AvatarPair.h>
#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/GoalOverview/OverviewRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/Views/Board/TaskClicks.h>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

QString cardText(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

Symbol cardSymbol(std::string_view name)
{
    return Icons::find(name).value_or("eye"_symbol);
}

// Only what differs is set: a label given its own text again would measure and repaint it anew.
void presentText(ThemedLabel& label, const QString& text)
{
    if (label.text() != text)
        label.setText(text);
}

void presentSymbol(SymbolView& view, Symbol symbol, ThemeColor color)
{
    if (view.symbol() != symbol)
        view.setSymbol(symbol);
    if (view.color() != color)
        view.setColor(color);
}

// The text at most two lines tall.
void cardTwoLines(ThemedLabel& label)
{
    label.setLineLimit(2);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

} // namespace

NeedsYouCard::NeedsYouCard(AppState& state, GoalOverviewSections::Waiting waiting, QWidget* parent)
    : QWidget(parent), m_state(state), m_clicks(new TaskClicks(state, this)),
      m_icon(new SymbolView("eye"_symbol, Theme::accent, 11, this)),
      m_id(new ThemedLabel({}, Theme::textFaint, Theme::monospacedFont(11), this)),
      m_stateName(new ThemedLabel({}, Theme::textMuted, Theme::font(11), this)),
      m_updated(new ThemedLabel({}, Theme::textFaint, Theme::font(11), this)),
      m_title(new ThemedLabel({}, Theme::text, Theme::font(13, QFont::Medium), this)),
      m_why(new ThemedLabel({}, Theme::textMuted, Theme::font(12), this))
{
    setObjectName(QStringLiteral("overview.needsYou.card"));
    setMinimumSize(minimumWidth, 150);
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 12, 12);
    column->setSpacing(6);
    m_headerRow = new QHBoxLayout;
    m_headerRow->setSpacing(6);
    m_headerRow->addWidget(m_icon);
    m_headerRow->addWidget(m_id);
    m_headerRow->addWidget(m_stateName);
    m_headerRow->addStretch(1);
    m_headerRow->addWidget(m_updated);
    column->addLayout(m_headerRow);
    m_title->setObjectName(QStringLiteral("overview.needsYou.title"));
    m_why->setObjectName(QStringLiteral("overview.needsYou.why"));
    cardTwoLines(*m_title);
    cardTwoLines(*m_why);
    column->addWidget(m_title);
    column->addWidget(m_why);
    column->addStretch(1);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setContentsMargins(0, 0, 0, 0);
    m_buttonRow->addStretch(1);
    column->addLayout(m_buttonRow);
    present(std::move(waiting));
    rebuildButton();
    // Only a card whose selection the navigation changed is drawn again.
    connect(&state.navigation(), &Navigation::changed, this, [this] {
        if (selected() != m_paintedSelected)
            update();
    });
}

// The waiting task moves in: a card is presented again on every change of its goal's waits, and a
// copy of the task, its activity and plan cost more than the rest of it.
void NeedsYouCard::present(GoalOverviewSections::Waiting waiting)
{
    const bool peopleChanged = !m_people || waiting.task.owner != m_waiting.task.owner || waiting.task.agent != m_waiting.task.agent;
    const OverviewRules::CardLook before = OverviewRules::cardLook(m_waiting);
    const OverviewRules::CardLook look = OverviewRules::cardLook(waiting);
    m_waiting = std::move(waiting);
    const ZezuzozTask& task = m_waiting.task;
    presentSymbol(*m_icon, cardSymbol(look.icon), ThemeColor::of(look.accent));
    presentText(*m_id, QString::fromStdString(task.id));
    presentText(*m_stateName, cardText(label(task.state)));
    presentText(*m_updated, QString::fromStdString(task.updated));
    presentText(*m_title, QString::fromStdString(task.title));
    presentText(*m_why, QString::fromStdString(m_waiting.why));
    if (peopleChanged) {
        delete m_people;
        m_people = new AvatarPair(task.owner, task.agent, 18, this);
        m_headerRow->addWidget(m_people);
    }
    // The button and the card's own face show its look and whether it is selected; its texts
    // repaint themselves.
    if (look != before && m_button)
        rebuildButton();
    if (look.accent != before.accent || selected() != m_paintedSelected)
        update();
}

bool NeedsYouCard::selected() const
{
    return m_state.navigation().showInspector() && m_state.navigation().selectedTask() == m_waiting.task.id;
}

void NeedsYouCard::rebuildButton()
{
    const OverviewRules::CardLook look = OverviewRules::cardLook(m_waiting);
    delete m_button;
    m_button = new PrimaryButton(cardText(look.button), cardSymbol(look.icon), ThemeColor::of(look.accent), this);
    m_button->setObjectName(QStringLiteral("overview.needsYou.button"));
    m_button->setMaximumWidth(180);
    m_buttonRow->insertWidget(0, m_button, 1);
    connect(m_button, &QAbstractButton::clicked, this, &NeedsYouCard::act);
}

void NeedsYouCard::act()
{
    if (m_state.navigation().taskOpening() == Navigation::TaskOpening::panel)
        m_state.openTask(m_waiting.task.id);
    else
        m_state.openFocus(m_waiting.task.id);
}

void NeedsYouCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5);
    QPainterPath shape;
    shape.addRoundedRect(card, 10, 10);
    painter.fillPath(shape.translated(0, 1), QColor(0, 0, 0, 13));
    painter.fillPath(shape, Theme::cardBG.in(*this));
    const QColor accent = ThemeColor::of(OverviewRules::cardLook(m_waiting).accent).in(*this);
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(QRectF(card.left(), card.top(), 3, card.height()), accent);
    painter.restore();
    m_paintedSelected = selected();
    painter.setPen(QPen(m_paintedSelected ? accent : Theme::stroke.in(*this), m_paintedSelected ? 1.5 : 1));
    painter.drawPath(shape);
}

void NeedsYouCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_clicks->clicked(m_waiting.task.id);
}

void NeedsYouCard::mouseDoubleClickEvent(QMouseEvent*)
{
    m_clicks->doubleClicked(m_waiting.task.id);
}
