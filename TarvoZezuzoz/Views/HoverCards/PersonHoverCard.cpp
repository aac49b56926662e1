#include <TarvoZezuzoz/Views/HoverCards/PersonHoverCard.h>

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/HoverCards/PersonStatusLine.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/HoverCards/CardElements.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int personInnerWidth = PersonHoverCard::cardWidth - 2 * PersonHoverCard::padding;
constexpr int statusEmojiWidth = 20;
constexpr int statusSpacing = 7;

ThemeColor withOpacity(ThemeColor color, double opacity)
{
    color.light.alpha *= opacity;
    color.dark.alpha *= opacity;
    return color;
}

QBoxLayout* personStack(QBoxLayout* layout, int spacing)
{
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

PersonHoverCard::PersonHoverCard(const PersonCard& card, const QDateTime& now, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("personHoverCard"));
    setFixedWidth(cardWidth);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(padding, padding, padding, padding);
    m_column->setSpacing(10);
    addIdentity(card);
    addPresence(card);
    if (card.status)
        addStatus(*card.status, now);
}

void PersonHoverCard::addIdentity(const PersonCard& card)
{
    auto* row = personStack(new QHBoxLayout, 10);
    auto* avatar = new AgentAvatar(card.person, 40, card.online, card.mobile, this);
    avatar->setObjectName(QStringLiteral("personHoverCard.avatar"));
    row->addWidget(avatar);
    auto* names = personStack(new QVBoxLayout, 2);
    names->addWidget(
        ThemedLabel::line(card.person.name, Theme::text, Theme::font(13, QFont::DemiBold), this, QStringLiteral("personHoverCard.name")));
    if (card.person.github)
        names->addWidget(
            ThemedLabel::line("@" + *card.person.github, Theme::textMuted, Theme::font(11.5), this, QStringLiteral("personHoverCard.login")));
    row->addLayout(names, 1);
    m_column->addLayout(row);
}

void PersonHoverCard::addPresence(const PersonCard& card)
{
    auto* row = personStack(new QHBoxLayout, 6);
    auto* dot = new CardDot(card.online ? Theme::State::merged : Theme::textFaint, 7, this);
    dot->setObjectName(QStringLiteral("personHoverCard.presenceDot"));
    row->addWidget(dot);
    row->addWidget(ThemedLabel::line(card.presence, withOpacity(Theme::text, 0.85), Theme::font(12), this,
                                     QStringLiteral("personHoverCard.presence")),
                   1);
    m_column->addLayout(row);
}

void PersonHoverCard::addStatus(const PersonStatus& status, const QDateTime& now)
{
    m_column->addWidget(new Hairline(false, this));
    auto* row = personStack(new QHBoxLayout, statusSpacing);
    auto* emoji = ThemedLabel::line(status.emoji, Theme::text, Theme::font(14), this, QStringLiteral("personHoverCard.emoji"));
    emoji->setFixedWidth(statusEmojiWidth);
    row->addWidget(emoji, 0, Qt::AlignTop);
    auto* lines = personStack(new QVBoxLayout, 2);
    auto* text = ThemedLabel::line(status.text, Theme::text, Theme::font(12), this, QStringLiteral("personHoverCard.statusText"));
    // Never cut: a long status wraps and the card grows.
    text->fitWrapped(personInnerWidth - statusEmojiWidth - statusSpacing);
    lines->addWidget(text);
    if (const auto until = untilLine(status, now))
        lines->addWidget(ThemedLabel::line(*until, Theme::textMuted, Theme::font(11), this, QStringLiteral("personHoverCard.until")));
    row->addLayout(lines, 1);
    m_column->addLayout(row);
}

void PersonHoverCard::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Theme::cardBG.in(*this));
}
