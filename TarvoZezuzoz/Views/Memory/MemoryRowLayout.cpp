#include "MemoryRowLayout.h"

#include "MemoryTint.h"

#include <TarvoZezuzoz/Models/Memory/MemoryFilter.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

using Action = MemoryRowRules::Action;
using Kind = MemoryPiece::Kind;

constexpr double chipSpacing = 6;
constexpr double actionPadding = 5;
constexpr double footerSpacing = 4;

QString memoryText(const std::string& text)
{
    return QString::fromStdString(text);
}

CapsuleStyle chipStyle(const QString& text, ThemeColor color)
{
    return {std::nullopt, 0, text, 11, QFont::DemiBold, 0, color, 6, 16, 0.16};
}

} // namespace

QFont MemoryRowLayout::textFont()
{
    return Theme::uiFont();
}

QFont MemoryRowLayout::actionFont()
{
    return Theme::font(12, QFont::Medium);
}

QFont MemoryRowLayout::smallFont()
{
    return Theme::font(11);
}

QString MemoryRowLayout::title(Action action)
{
    switch (action) {
    case Action::accept:
        return QStringLiteral("Accept");
    case Action::edit:
        return QStringLiteral("Edit");
    case Action::restore:
        return QStringLiteral("Restore");
    case Action::archive:
        break;
    }
    return QStringLiteral("Archive");
}

// Wrapped as the delegate draws it: the same font, width and flags.
int MemoryRowLayout::textHeight(const ShownMemory& shown, int width)
{
    if (shown.measuredWidth == width)
        return shown.textHeight;
    const QFontMetricsF metrics(textFont());
    const QRectF bound = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, memoryText(shown.memory.text));
    shown.measuredWidth = width;
    shown.textHeight = int(std::ceil(std::max(bound.height(), metrics.height())));
    return shown.textHeight;
}

int MemoryRowLayout::bodyHeight(const MemoryLine& line, int width)
{
    return line.editing ? line.editorHeight : textHeight(*line.shown, std::max(1, width - 2 * padding));
}

int MemoryRowLayout::height(const MemoryLine& line, int width)
{
    return 2 * verticalPadding + headerHeight + lineSpacing + bodyHeight(line, width) + lineSpacing + footerHeight + (line.last ? 0 : 1);
}

MemoryRowLayout::MemoryRowLayout(const MemoryLine& line, const QRect& rect, std::chrono::system_clock::time_point now)
    : m_line(line), m_rect(rect)
{
    const int top = rect.top() + verticalPadding + headerHeight + lineSpacing;
    m_body = QRect(rect.left() + padding, top, rect.width() - 2 * padding, bodyHeight(line, rect.width()));
    header(now);
    if (!line.editing) {
        MemoryPiece text{Kind::text, m_body, memoryText(line.memory().text), {}, Action::edit};
        m_pieces.push_back(std::move(text));
    }
    footer(now);
}

// The chips and tags from the left, the actions from the right; a tag that would run into the
// actions is left out, and those after it.
void MemoryRowLayout::header(std::chrono::system_clock::time_point now)
{
    const Wire::Memory& memory = m_line.memory();
    const QRectF line(m_rect.left() + padding, m_rect.top() + verticalPadding, m_rect.width() - 2 * padding, headerHeight);
    double right = line.right();
    if (!m_line.editing) {
        const std::vector<Action> actions = MemoryRowRules::actions(memory.status);
        const QFontMetricsF metrics(actionFont());
        for (auto action = actions.rbegin(); action != actions.rend(); ++action) {
            const QString text = title(*action);
            const double width = metrics.horizontalAdvance(text) + 2 * actionPadding;
            m_pieces.push_back({Kind::action, QRectF(right - width, line.top(), width, line.height()), text, {}, *action});
            right -= width;
        }
        right -= chipSpacing;
    }
    std::vector<CapsuleStyle> chips{chipStyle(QString::fromStdString(MemoryRowRules::capitalised(memory.kind.rawValue())),
                                              memoryTint(MemoryRowRules::kindTint(memory.kind)))};
    if (MemoryRowRules::isStale(memory, now))
        chips.push_back(chipStyle(QStringLiteral("Stale"), memoryTint(MemoryRowRules::Tint::grey)));
    if (memory.status == Wire::MemoryStatus::proposed)
        chips.push_back(chipStyle(QStringLiteral("Proposed"), ThemeColor::hex(0xE67700, 0xFFD43B)));
    double x = line.left();
    for (CapsuleStyle& chip : chips) {
        const double width = capsuleWidth(chip);
        const double height = chip.height;
        m_pieces.push_back({Kind::chip, QRectF(x, line.center().y() - height / 2, width, height), chip.text, std::move(chip), Action::edit});
        x += width + chipSpacing;
    }
    const QFontMetricsF metrics(smallFont());
    for (const std::string& tag : memory.tags) {
        const QString text = QStringLiteral("#") + QString::fromStdString(tag);
        const double width = metrics.horizontalAdvance(text);
        if (x + width > right)
            break;
        m_pieces.push_back({Kind::tag, QRectF(x, line.top(), width, line.height()), text, {}, Action::edit});
        x += width + chipSpacing;
    }
}

void MemoryRowLayout::footer(std::chrono::system_clock::time_point now)
{
    const Wire::Memory& memory = m_line.memory();
    const QRectF line(m_rect.left() + padding, m_body.bottom() + 1 + lineSpacing, m_rect.width() - 2 * padding, footerHeight);
    double x = line.left();
    if (memory.source.task) {
        const QString task = QString::fromStdString(*memory.source.task);
        const double width = std::min(std::ceil(QFontMetricsF(smallFont()).horizontalAdvance(task)) + 1, line.width());
        m_pieces.push_back({Kind::task, QRectF(x, line.top(), width, line.height()), task, {}, Action::edit});
        x += width + footerSpacing;
    }
    const QString provenance = QString::fromStdString(MemoryFilter::provenance(memory, now));
    m_pieces.push_back({Kind::provenance, QRectF(x, line.top(), std::max(0.0, line.right() - x), line.height()), provenance, {}, Action::edit});
}

QRectF MemoryRowLayout::cardOutline() const
{
    QRectF outline = QRectF(m_rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (!m_line.first)
        outline.setTop(outline.top() - 2 * cornerRadius);
    if (!m_line.last)
        outline.setBottom(outline.bottom() + 2 * cornerRadius);
    return outline;
}

std::optional<QLineF> MemoryRowLayout::divider() const
{
    if (m_line.last)
        return std::nullopt;
    const double y = m_rect.bottom() + 0.5;
    return QLineF(m_rect.left() + 1, y, m_rect.right(), y);
}
