#include "DecisionRow.h"

#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Docs/DecisionRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

ThemeColor tintColor(DecisionRules::Tint tint)
{
    switch (tint) {
    case DecisionRules::Tint::orange:
        return ThemeColor::hex(0xE8590C, 0xFF922B);
    case DecisionRules::Tint::green:
        return ThemeColor::hex(0x2F9E44, 0x51CF66);
    case DecisionRules::Tint::red:
        return ThemeColor::hex(0xE03131, 0xFF6B6B);
    case DecisionRules::Tint::grey:
        break;
    }
    return ThemeColor::hex(0x868E96, 0x909296);
}

CapsuleStyle badgeStyle(const Wire::Decision& decision)
{
    return CapsuleStyle{std::nullopt, 0, QString::fromStdString(DecisionRules::badgeText(decision)), 11, QFont::DemiBold, 0,
                        tintColor(DecisionRules::badgeTint(decision)), 6, 16, 0.18};
}

} // namespace

DecisionRow::DecisionRow(AppState& state, Wire::Decision decision, QWidget* parent)
    : HoverRow(parent), m_state(state), m_decision(std::move(decision)), m_firstLine(new QHBoxLayout),
      m_question(new ThemedLabel(QString(), Theme::text, Theme::font(13, QFont::Medium), this)),
      m_chosen(new ThemedLabel(QString(), Theme::textMuted, Theme::font(11.5, QFont::DemiBold), this)),
      m_who(new ThemedLabel(QString(), Theme::textMuted, Theme::font(11.5), this)),
      m_why(new ThemedLabel(QString(), Theme::textMuted, Theme::font(11.5), this))
{
    setObjectName(QStringLiteral("DecisionRow"));
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(3);
    m_firstLine->setSpacing(8);
    m_question->setObjectName(QStringLiteral("decision.question"));
    m_question->setWordWrap(true);
    m_firstLine->addWidget(m_question, 1);
    column->addLayout(m_firstLine);
    auto* second = new QHBoxLayout;
    second->setSpacing(4);
    m_chosen->setObjectName(QStringLiteral("decision.chosen"));
    second->addWidget(m_chosen);
    m_who->setObjectName(QStringLiteral("decision.who"));
    m_who->setElidedAtEnd(true);
    second->addWidget(m_who, 1);
    column->addLayout(second);
    m_why->setObjectName(QStringLiteral("decision.why"));
    QFont italic = m_why->font();
    italic.setItalic(true);
    m_why->setFont(italic);
    m_why->setWordWrap(true);
    column->addWidget(m_why);
    bind(m_decision);
}

void DecisionRow::bind(const Wire::Decision& decision)
{
    const bool newBadge = !m_badge || DecisionRules::badgeText(decision) != DecisionRules::badgeText(m_decision);
    m_decision = decision;
    if (newBadge) {
        delete m_badge;
        m_badge = new CapsuleBadge(badgeStyle(decision), this);
        m_badge->setObjectName(QStringLiteral("decision.badge"));
        m_firstLine->insertWidget(0, m_badge);
    }
    m_question->setText(QString::fromStdString(decision.question));
    const std::optional<std::string> chosen = DecisionRules::chosen(decision);
    m_chosen->setText(QString::fromStdString(chosen.value_or("")));
    m_chosen->setVisible(chosen.has_value());
    std::string who = DecisionRules::who(decision, m_state.clock().wallNow());
    if (const auto doc = DecisionRules::docPart(decision, m_state.factory().feed().docs()))
        who += " " + *doc;
    m_who->setText(QString::fromStdString(who));
    m_why->setText(decision.why ? QStringLiteral("Why: ") + QString::fromStdString(*decision.why) : QString());
    m_why->setVisible(decision.why.has_value());
}

void DecisionRow::mouseReleaseEvent(QMouseEvent* event)
{
    HoverRow::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    m_state.closeFocus();
    m_state.setDestination(Destination::doc(m_decision.doc));
}
