#include <TarvoZezuzoz/Views/Board/TaskCardRows.h>

#include <TarvoZezuzoz/Components/Avatar/AvatarPair.h>
#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Components/Text/OneLineText.h>
#include <TarvoZezuzoz/Models/RiskLevel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

using namespace SymbolLiterals;

namespace TaskCardDrawing {

namespace {

constexpr double headerSpacing = 6;
constexpr double markerHeight = 16;
constexpr double markerPadding = 5;
constexpr double markerRadius = 4;
constexpr double markerTextSize = 10.5;
constexpr double dotSize = 6;
constexpr double idTextSize = 11;
constexpr double riskSymbolSize = 13;
constexpr double avatarSize = 18;
constexpr double narrowestShrunk = 24;
constexpr double narrowestElided = 40;

TaskPaint::Chip capsuleChip(const CapsuleStyle& style, Scheme scheme)
{
    const QColor ink = style.color.in(scheme);
    return {style.text, Theme::font(style.textSize, style.textWeight), ink,   TaskPaint::faded(ink, style.fillOpacity),
            style.padding, style.height, std::nullopt, style.symbol, style.symbolSize, style.spacing};
}

ThemeColor priorityInk(TaskCardRules::PriorityTone tone)
{
    switch (tone) {
    case TaskCardRules::PriorityTone::urgent:
        return Theme::State::cancelled;
    case TaskCardRules::PriorityTone::high:
        return Theme::State::awaitingApproval;
    case TaskCardRules::PriorityTone::quiet:
        return Theme::textMuted;
    }
    return Theme::textMuted;
}

TaskPaint::Chip priorityChip(const std::string& priority, Scheme scheme)
{
    const TaskCardRules::PriorityTone tone = TaskCardRules::priorityTone(priority);
    const QColor ink = priorityInk(tone).in(scheme);
    const QColor fill = tone == TaskCardRules::PriorityTone::quiet ? Theme::fill.in(scheme) : TaskPaint::faded(ink, 0.13);
    TaskPaint::Chip chip = markerChip(fromStd(TaskCardRules::priorityLabel(priority)), ink, fill, markerRadius);
    chip.font = Theme::font(markerTextSize, QFont::DemiBold);
    return chip;
}

Symbol riskSymbol(RiskLevel level)
{
    return Icons::find(riskShieldSymbol(level)).value_or("checkmark.shield"_symbol);
}

ThemeColor riskColor(RiskLevel level)
{
    switch (level) {
    case RiskLevel::low:
        return Theme::State::merged;
    case RiskLevel::medium:
        return Theme::State::awaitingApproval;
    case RiskLevel::high:
        return Theme::State::cancelled;
    }
    return Theme::State::merged;
}

} // namespace

TaskPaint::Chip markerChip(QString text, const QColor& ink, const QColor& fill, std::optional<double> radius)
{
    TaskPaint::Chip chip;
    chip.text = std::move(text);
    chip.font = Theme::font(markerTextSize, QFont::Medium);
    chip.ink = ink;
    chip.fill = fill;
    chip.padding = markerPadding;
    chip.height = markerHeight;
    chip.radius = radius;
    return chip;
}

CardBuilder::HeaderItem CardBuilder::chipItem(std::function<TaskPaint::Chip(Scheme)> make, QString help, QString text)
{
    const TaskPaint::Chip measured = make(Scheme::light);
    HeaderItem item;
    item.width = TaskPaint::chipWidth(measured);
    item.height = measured.height;
    item.draw = [make](QPainter& painter, Scheme scheme, const QRectF& box) {
        TaskPaint::Chip chip = make(scheme);
        const double room = box.width() - (TaskPaint::chipWidth(chip) - OneLineText::advance(chip.font, chip.text));
        chip.text = OneLineText::elided(chip.font, chip.text, qMax(0.0, room) + 0.5);
        TaskPaint::paintChip(painter, box.topLeft(), chip);
    };
    item.help = std::move(help);
    item.text = std::move(text);
    return item;
}

// The markers in their order, each only when it applies.
std::vector<CardBuilder::HeaderItem> CardBuilder::headerItems() const
{
    std::vector<HeaderItem> items;
    for (std::optional<HeaderItem> item : {queueItem(), unseenItem(), std::optional(idItem()), repoItem(),
                                           priorityItem(), riskItem(), attentionItem()})
        if (item)
            items.push_back(std::move(*item));
    return items;
}

std::optional<CardBuilder::HeaderItem> CardBuilder::queueItem() const
{
    if (!m_position)
        return std::nullopt;
    const QString number = fromStd(TaskCardRules::queueNumber(*m_position));
    return chipItem(
        [number](Scheme scheme) {
            const QColor ink = Theme::State::building.in(scheme);
            TaskPaint::Chip chip = markerChip(number, ink, TaskPaint::faded(ink, 0.14), markerRadius);
            chip.font = Theme::font(markerTextSize, QFont::DemiBold);
            return chip;
        },
        {}, number);
}

std::optional<CardBuilder::HeaderItem> CardBuilder::unseenItem() const
{
    const auto help = TaskCardRules::unseenHelp(m_facts.unseenChanges);
    if (!help)
        return std::nullopt;
    HeaderItem dot;
    dot.width = dotSize;
    dot.height = dotSize;
    dot.draw = [](QPainter& painter, Scheme scheme, const QRectF& box) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::State::building.in(scheme));
        painter.drawEllipse(box);
    };
    dot.help = fromStd(*help);
    return dot;
}

std::optional<CardBuilder::HeaderItem> CardBuilder::repoItem() const
{
    if (!m_task.repo)
        return std::nullopt;
    const QString label = fromStd(TaskCardRules::repoLabel(*m_task.repo));
    HeaderItem repo = chipItem(
        [label](Scheme scheme) {
            return markerChip(label, Theme::textMuted.in(scheme), Theme::fill.in(scheme), std::nullopt);
        },
        fromStd(*m_task.repo), label);
    repo.shrinkOrder = 1;
    return repo;
}

std::optional<CardBuilder::HeaderItem> CardBuilder::priorityItem() const
{
    if (!m_task.priority)
        return std::nullopt;
    const std::string priority = *m_task.priority;
    return chipItem([priority](Scheme scheme) { return priorityChip(priority, scheme); },
                    fromStd(TaskCardRules::priorityHelp(priority)), fromStd(TaskCardRules::priorityLabel(priority)));
}

std::optional<CardBuilder::HeaderItem> CardBuilder::riskItem() const
{
    if (!TaskCardRules::showsRisk(m_facts.risk))
        return std::nullopt;
    const RiskLevel level = *m_facts.risk;
    HeaderItem risk;
    risk.width = riskSymbolSize;
    risk.height = riskSymbolSize;
    risk.draw = [level](QPainter& painter, Scheme scheme, const QRectF& box) {
        TaskPaint::drawSymbol(painter, riskSymbol(level), riskColor(level).in(scheme), riskSymbolSize, box.topLeft(),
                              box.height());
    };
    risk.help = fromStd(TaskCardRules::riskHelp(level));
    return risk;
}

std::optional<CardBuilder::HeaderItem> CardBuilder::attentionItem() const
{
    const TaskCardRules::Attention attention = TaskCardRules::attention(m_task);
    if (attention == TaskCardRules::Attention::none)
        return std::nullopt;
    const CapsuleStyle style =
        attention == TaskCardRules::Attention::needsHand ? needsHandBadgeStyle() : needsYouBadgeStyle();
    // A narrow card cuts the badge short; the pointer on it reads it whole.
    HeaderItem badge = chipItem([style](Scheme scheme) { return capsuleChip(style, scheme); }, style.text, style.text);
    badge.shrinkOrder = 3;
    badge.narrowest = qMin(badge.width, narrowestElided);
    return badge;
}

CardBuilder::HeaderItem CardBuilder::idItem() const
{
    const QString id = fromStd(m_task.id);
    HeaderItem item;
    item.width = OneLineText::advance(Theme::monospacedFont(idTextSize), id);
    item.height = QFontMetricsF(Theme::monospacedFont(idTextSize)).height();
    item.draw = [id](QPainter& painter, Scheme scheme, const QRectF& box) {
        drawText(painter, box, Theme::monospacedFont(idTextSize), Theme::textFaint.in(scheme), id);
    };
    item.text = id;
    item.shrinkOrder = 2;
    item.narrowest = qMin(item.width, narrowestElided);
    return item;
}

// Takes `excess` pixels from the items that can give up room, in their order, each down to its
// narrowest: the repository chip first, then the id, then the attention badge. A repository
// chip too narrow to read is left out, and whatever still does not fit, from the end.
void CardBuilder::shrink(std::vector<HeaderItem>& items, double excess)
{
    for (const int order : {1, 2, 3})
        for (HeaderItem& item : items)
            if (excess > 0 && item.shrinkOrder == order) {
                const double taken = qMin(excess, item.width - item.narrowest);
                item.width -= taken;
                excess -= taken;
                if (item.width < narrowestShrunk && order == 1) {
                    excess -= item.width + headerSpacing;
                    item.width = 0;
                }
            }
    std::erase_if(items, [](const HeaderItem& item) { return item.shrinkOrder == 1 && item.width <= 0; });
    while (excess > 0 && !items.empty()) {
        excess -= items.back().width + headerSpacing;
        items.pop_back();
    }
}

// The header row is as tall as its tallest marker or the avatars; measuring reads the markers'
// heights without laying out their texts.
double CardBuilder::headerHeight(const QSizeF& avatarBox) const
{
    double height = avatarBox.height();
    const auto taller = [&height](bool shown, double itemHeight) {
        if (shown)
            height = qMax(height, itemHeight);
    };
    taller(m_position.has_value(), markerHeight);
    taller(TaskCardRules::unseenHelp(m_facts.unseenChanges).has_value(), dotSize);
    taller(true, QFontMetricsF(Theme::monospacedFont(idTextSize)).height());
    taller(m_task.repo.has_value(), markerHeight);
    taller(m_task.priority.has_value(), markerHeight);
    taller(TaskCardRules::showsRisk(m_facts.risk), riskSymbolSize);
    const TaskCardRules::Attention attention = TaskCardRules::attention(m_task);
    taller(attention == TaskCardRules::Attention::needsHand, needsHandBadgeStyle().height);
    taller(attention == TaskCardRules::Attention::needsYou, needsYouBadgeStyle().height);
    return height;
}

void CardBuilder::header()
{
    const std::optional<Agent>& agent = m_task.agent;
    const Agent owner = m_task.owner;
    const QSizeF avatarBox = AvatarPair::sizeFor(avatarSize, agent.has_value());
    if (m_measuring) {
        row(headerHeight(avatarBox));
        return;
    }
    std::vector<HeaderItem> items = headerItems();
    double rowHeight = avatarBox.height();
    double used = 0;
    for (const HeaderItem& item : items) {
        rowHeight = qMax(rowHeight, item.height);
        used += item.width + headerSpacing;
    }
    std::vector<double> natural;
    for (const HeaderItem& item : items)
        natural.push_back(item.width);
    shrink(items, used + avatarBox.width() - m_content);
    const double top = row(rowHeight);
    double x = left();
    for (std::size_t index = 0; index < items.size(); ++index) {
        HeaderItem& item = items[index];
        // A marker given less than its own width is cut short: the pointer reads it whole.
        const QString help = item.help.isEmpty() && item.width < natural[index] ? item.text : item.help;
        const QRectF box(x, top + (rowHeight - item.height) / 2, item.width, item.height);
        add(box, std::move(item.draw), help, item.text);
        x += item.width + headerSpacing;
    }
    const QRectF avatarRect(right() - avatarBox.width(), top + (rowHeight - avatarBox.height()) / 2,
                            avatarBox.width(), avatarBox.height());
    QString names = fromStd(owner.name);
    if (agent)
        names += QStringLiteral(", ") + fromStd(agent->name);
    add(
        avatarRect,
        [owner, agent](QPainter& painter, Scheme scheme, const QRectF& box) {
            painter.drawPixmap(box.topLeft(),
                               TaskPaint::avatarPair(owner, agent, avatarSize, scheme, TaskPaint::pixelRatio(painter)));
        },
        names);
}

} // namespace TaskCardDrawing
