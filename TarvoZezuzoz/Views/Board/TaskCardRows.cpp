#include <TarvoZezuzoz/Views/Board/TaskCardRows.h>

#include <TarvoZezuzoz/Components/Task/EffortChip.h>
#include <TarvoZezuzoz/Components/Task/ScheduleBadge.h>
#include <TarvoZezuzoz/Components/Task/TaskProgressFooter.h>
#include <TarvoZezuzoz/Components/Text/OneLineText.h>
#include <TarvoZezuzoz/Components/Text/ShapedTitle.h>
#include <TarvoZezuzoz/Components/Text/WrappedLines.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <memory>

using namespace SymbolLiterals;

namespace TaskCardDrawing {

namespace {

constexpr double titleTextSize = 13;
constexpr double titleExtraLeading = 2;
constexpr double originSymbolSize = 10;
constexpr double originSpacing = 4;
constexpr double originTextSize = 11;
constexpr double rowTextSize = 11.5;
constexpr double proofSymbolSize = 11;
constexpr double proofSpacing = 6;
constexpr double meterBarWidth = 14;
constexpr double meterBarHeight = 4;
constexpr double meterSpacing = 3;
constexpr double changesSymbolSize = 10;
constexpr double changesSpacing = 5;
constexpr double queuedSpacing = 6;
constexpr double stageHeight = 18;
constexpr double stagePadding = 6;
constexpr int queuedDetailLines = 2;
constexpr double mergeButtonHeight = 32;
constexpr double mergeRadius = 7;
constexpr double mergeSymbolSize = 13;
constexpr double mergeSpacing = 5;
constexpr double busyOpacity = 0.7;

ThemeColor criterionColor(DoneCriterion::Status status)
{
    switch (status) {
    case DoneCriterion::Status::pending:
        return Theme::fillSelected;
    case DoneCriterion::Status::proving:
        return Theme::State::building;
    case DoneCriterion::Status::proven:
        return Theme::State::merged;
    case DoneCriterion::Status::failed:
        return Theme::State::cancelled;
    }
    return Theme::fillSelected;
}

} // namespace

void drawText(QPainter& painter, const QRectF& box, const QFont& font, const QColor& ink, const QString& text)
{
    painter.setFont(font);
    painter.setPen(ink);
    OneLineText::draw(painter, box, OneLineText::elided(font, text, qMax(0.0, box.width()) + 0.5));
}

CardBuilder::CardBuilder(const TaskCard::Inputs& inputs, const TaskCardFacts& facts, TaskCard::TimePoint now, int width, Mode mode)
    : CardBuilder(inputs.task, inputs.position, inputs.mergeButton, facts, now, width, mode)
{
}

CardBuilder::CardBuilder(const ZezuzozTask& task, std::optional<int> position, bool mergeButton, const TaskCardFacts& facts,
                         TaskCard::TimePoint now, int width, Mode mode)
    : m_task(task), m_position(position), m_mergeButtonShown(mergeButton), m_facts(facts), m_now(now),
      m_content(qMax(0, width - 2 * TaskCard::padding)), m_measuring(mode == Mode::measure)
{
}

std::vector<Element> CardBuilder::build(int& height)
{
    header();
    title();
    effort();
    origins();
    footer();
    proof();
    queuedChanges();
    mergeButton();
    height = qCeil(m_y) + TaskCard::padding;
    return std::move(m_elements);
}

// Starts a row of this height below the previous one.
double CardBuilder::row(double rowHeight)
{
    if (m_rows++ > 0)
        m_y += TaskCard::rowSpacing;
    const double top = m_y;
    m_y += rowHeight;
    return top;
}

void CardBuilder::add(QRectF rect, std::function<void(QPainter&, Scheme, const QRectF&)> draw, QString help, QString text,
                      std::optional<TaskCard::Hit> hit)
{
    m_elements.push_back({rect, std::move(draw), std::move(help), {}, hit, std::move(text)});
}

// A measure needs only how many lines the title takes: the lines' glyphs are shaped when the card is
// drawn, at the width it shows at. A new board measures its cards at two widths (with and without
// its columns' scroll bars) before it first draws any.
void CardBuilder::title()
{
    const QFont font = Theme::font(titleTextSize, QFont::Medium);
    const QFontMetricsF metrics(font);
    const double step = metrics.lineSpacing() + titleExtraLeading;
    if (m_measuring) {
        row(double(titleLineCount(fromStd(m_task.title), font, m_content)) * step - titleExtraLeading);
        return;
    }
    const std::vector<ShapedLine> lines = shapedTitle(fromStd(m_task.title), font, m_content);
    const double top = row(double(lines.size()) * step - titleExtraLeading);
    const bool cancelled = m_task.state == TaskState::cancelled;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const ShapedLine line = lines[index];
        const QRectF box(left(), top + double(index) * step, m_content, metrics.height());
        add(box, [font, line, cancelled](QPainter& painter, Scheme scheme, const QRectF& at) {
            painter.setPen((cancelled ? Theme::textMuted : Theme::text).in(scheme));
            const QFontMetricsF measure(font);
            const QPointF baseline(at.left(), at.top() + measure.ascent());
            // A painter of another direction (a picture's) orders a mixed line otherwise.
            if (painter.layoutDirection() == line.direction) {
                for (const QGlyphRun& run : line.glyphs)
                    painter.drawGlyphRun(baseline, run);
            } else {
                painter.setFont(font);
                painter.drawText(baseline, line.text);
            }
            if (!cancelled)
                return;
            const double middle = at.top() + measure.ascent() - measure.xHeight() / 2;
            painter.setPen(QPen(Theme::textFaint.in(scheme), 1));
            painter.drawLine(QPointF(at.left(), middle), QPointF(at.left() + line.width, middle));
        }, {}, index == 0 ? fromStd(m_task.title) : QString());
    }
}

void CardBuilder::effort()
{
    if (!m_task.effort)
        return;
    const double top = row(EffortChip::height);
    if (m_measuring)
        return;
    const EffortChip chip(fromStd(*m_task.effort));
    add(QRectF(left(), top, chip.sizeThatFits({m_content, std::nullopt}).width(), EffortChip::height),
        [chip](QPainter& painter, Scheme scheme, const QRectF& box) { chip.paint(painter, box, scheme); }, chip.help(), chip.effort());
}

void CardBuilder::originRow(const TaskCardRules::OriginLine& line, Symbol symbol)
{
    const QFont font = Theme::font(originTextSize);
    const double rowHeight = qMax(originSymbolSize, QFontMetricsF(font).height());
    const double top = row(rowHeight);
    if (m_measuring)
        return;
    const QString text = fromStd(line.text);
    add(QRectF(left(), top, m_content, rowHeight),
        [font, text, symbol](QPainter& painter, Scheme scheme, const QRectF& box) {
            const QColor ink = Theme::textMuted.in(scheme);
            TaskPaint::drawSymbol(painter, symbol, ink, originSymbolSize, box.topLeft(), box.height());
            const double x = box.left() + originSymbolSize + originSpacing;
            drawText(painter, QRectF(x, box.top(), box.right() - x, box.height()), font, ink, text);
        },
        fromStd(line.help), text);
}

void CardBuilder::origins()
{
    if (m_task.scoutedFrom)
        originRow(TaskCardRules::scoutedLine(*m_task.scoutedFrom), "binoculars"_symbol);
    if (m_task.followUpOf)
        originRow(TaskCardRules::followUpLine(*m_task.followUpOf), "arrow.turn.down.right"_symbol);
}

void CardBuilder::footer()
{
    if (m_task.queued)
        return queuedFooter();
    auto progress = std::make_shared<TaskProgressFooter>(m_task, m_facts.merging, false);
    const double top = row(progress->heightForWidth(int(m_content)));
    if (m_measuring)
        return;
    const TaskCard::TimePoint now = m_now;
    const QString words = progress->text(now);
    add(QRectF(left(), top, m_content, progress->heightForWidth(int(m_content))),
        [progress, now](QPainter& painter, Scheme scheme, const QRectF& box) {
            progress->paint(painter, box.toRect(), scheme, now);
        },
        {}, words);
    // A line cut short for the card's width reads whole under the pointer. It is measured only when
    // the pointer asks: measured for every card as it is laid out, it slowed opening another goal's
    // board.
    m_elements.back().helpLater = [progress, now, room = m_content, words] {
        return progress->naturalWidth(now) > room ? words : QString();
    };
    m_elements.back().moves = progress->animates();
}

// The stage chip, then the schedule badge or the detail, wrapping onto a second row when the
// card is too narrow for both.
void CardBuilder::queuedFooter()
{
    const QString stage = fromStd(TaskCardRules::nextStage(m_task.state));
    const auto stageChip = [stage](Scheme scheme) {
        TaskPaint::Chip chip = markerChip(stage, Theme::textMuted.in(scheme), Theme::fill.in(scheme), std::nullopt);
        chip.padding = stagePadding;
        chip.height = stageHeight;
        return chip;
    };
    const double stageWidth = qMin<double>(TaskPaint::chipWidth(stageChip(Scheme::light)), m_content);
    const TaskCardRules::QueuedDetail detail = TaskCardRules::queuedDetail(m_task, m_now);
    double secondWidth = 0;
    double secondHeight = 0;
    QString badgeText;
    std::vector<WrappedLine> lines;
    const QFont detailFont = Theme::font(rowTextSize);
    const double detailLine = QFontMetricsF(detailFont).height();
    if (detail == TaskCardRules::QueuedDetail::scheduleBadge) {
        badgeText = ScheduleBadge::text(*m_task.startAt, m_now);
        secondWidth = qMin(ScheduleBadge::size(badgeText).width(), double(m_content));
        secondHeight = ScheduleBadge::height;
    } else if (detail == TaskCardRules::QueuedDetail::detail) {
        const QString text = fromStd(m_task.detail);
        const double natural = QFontMetricsF(detailFont).horizontalAdvance(text);
        const bool besides = stageWidth + queuedSpacing + natural <= m_content;
        lines = wrappedLines(text, detailFont, besides ? natural + 1 : m_content, queuedDetailLines);
        secondWidth = besides ? natural : m_content;
        secondHeight = double(lines.size()) * detailLine;
    }
    const bool wraps = secondWidth > 0 && stageWidth + queuedSpacing + secondWidth > m_content;
    const double firstRow = wraps ? stageHeight : qMax(stageHeight, secondHeight);
    const double total = wraps ? stageHeight + queuedSpacing + secondHeight : firstRow;
    const double top = row(total);
    if (m_measuring)
        return;
    add(QRectF(left(), top + (firstRow - stageHeight) / 2, stageWidth, stageHeight),
        [stageChip](QPainter& painter, Scheme scheme, const QRectF& box) {
            TaskPaint::paintChip(painter, box.topLeft(), stageChip(scheme));
        },
        {}, stage);
    if (secondWidth <= 0)
        return;
    const QPointF origin = wraps ? QPointF(left(), top + stageHeight + queuedSpacing)
                                 : QPointF(left() + stageWidth + queuedSpacing, top + (firstRow - secondHeight) / 2);
    const QRectF box(origin, QSizeF(secondWidth, secondHeight));
    if (detail == TaskCardRules::QueuedDetail::scheduleBadge) {
        add(box, [badgeText](QPainter& painter, Scheme scheme, const QRectF& at) {
            ScheduleBadge::paint(painter, at.topLeft(), badgeText, scheme);
        }, ScheduleBadge::helpText(*m_task.startAt), badgeText);
        return;
    }
    const QString whole = fromStd(m_task.detail);
    QString shown;
    for (const WrappedLine& line : lines)
        shown += line.text;
    add(box, [lines, detailFont, detailLine](QPainter& painter, Scheme scheme, const QRectF& at) {
        for (std::size_t index = 0; index < lines.size(); ++index)
            drawText(painter, QRectF(at.left(), at.top() + double(index) * detailLine, at.width() + 1, detailLine),
                     detailFont, Theme::textMuted.in(scheme), lines[index].text);
    }, shown == whole ? QString() : whole, whole);
}

void CardBuilder::proof()
{
    if (!TaskCardRules::showsProof(m_task))
        return;
    const QFont font = Theme::font(rowTextSize);
    const double rowHeight = qMax(proofSymbolSize, QFontMetricsF(font).height());
    const double top = row(rowHeight);
    if (m_measuring)
        return;
    const QString text = fromStd(TaskCardRules::proofText(m_task));
    const bool proven = TaskCardRules::allProven(m_task);
    std::vector<DoneCriterion::Status> statuses;
    for (const DoneCriterion& criterion : m_task.doneWhen)
        statuses.push_back(criterion.status);
    add(QRectF(left(), top, m_content, rowHeight),
        [font, text, proven, statuses](QPainter& painter, Scheme scheme, const QRectF& box) {
            const QColor muted = Theme::textMuted.in(scheme);
            TaskPaint::drawSymbol(painter, "checkmark.seal"_symbol, proven ? Theme::State::merged.in(scheme) : muted,
                                  proofSymbolSize, box.topLeft(), box.height());
            const double meterWidth = double(statuses.size()) * (meterBarWidth + meterSpacing) - meterSpacing;
            const double x = box.left() + proofSymbolSize + proofSpacing;
            drawText(painter, QRectF(x, box.top(), box.right() - x - meterWidth - proofSpacing, box.height()), font,
                     muted, text);
            double barX = box.right() - meterWidth;
            for (const DoneCriterion::Status status : statuses) {
                QColor color = criterionColor(status).in(scheme);
                if (status == DoneCriterion::Status::proving)
                    color = TaskPaint::faded(color, 0.6);
                QPainterPath bar;
                const QRectF barBox(barX, box.center().y() - meterBarHeight / 2, meterBarWidth, meterBarHeight);
                bar.addRoundedRect(barBox, meterBarHeight / 2, meterBarHeight / 2);
                painter.fillPath(bar, color);
                barX += meterBarWidth + meterSpacing;
            }
        },
        {}, text);
}

void CardBuilder::queuedChanges()
{
    const auto text = TaskCardRules::queuedChangesText(m_facts.queuedChanges);
    if (!text)
        return;
    const QFont font = Theme::font(rowTextSize, QFont::Medium);
    const double rowHeight = qMax(changesSymbolSize, QFontMetricsF(font).height());
    const double top = row(rowHeight);
    if (m_measuring)
        return;
    const QString words = fromStd(*text);
    add(QRectF(left(), top, m_content, rowHeight),
        [font, words](QPainter& painter, Scheme scheme, const QRectF& box) {
            const QColor ink = Theme::State::awaitingApproval.in(scheme);
            TaskPaint::drawSymbol(painter, "arrow.uturn.backward"_symbol, ink, changesSymbolSize, box.topLeft(),
                                  box.height());
            const double x = box.left() + changesSymbolSize + changesSpacing;
            drawText(painter, QRectF(x, box.top(), box.right() - x, box.height()), font, ink, words);
        },
        {}, words);
}

void CardBuilder::mergeButton()
{
    if (!m_mergeButtonShown)
        return;
    const bool busy = m_facts.merging;
    // Merges into a held repository are refused: the button shows it can do nothing, and why.
    const bool enabled = !m_facts.heldRepo;
    const QString title = fromStd(TaskCardRules::mergeTitle(busy));
    const double top = row(mergeButtonHeight);
    if (m_measuring)
        return;
    add(QRectF(left(), top, m_content, mergeButtonHeight),
        [busy, enabled, title](QPainter& painter, Scheme scheme, const QRectF& box) {
            QPainterPath shape;
            shape.addRoundedRect(box, mergeRadius, mergeRadius);
            const QColor fill = Theme::approve.in(scheme);
            painter.fillPath(shape, !enabled ? Theme::fill.in(scheme) : busy ? TaskPaint::faded(fill, busyOpacity) : fill);
            const QFont font = Theme::font(titleTextSize, QFont::Medium);
            const QColor ink = (enabled ? Theme::onAccent : Theme::textFaint).in(scheme);
            const double content = mergeSymbolSize + mergeSpacing + QFontMetricsF(font).horizontalAdvance(title);
            const double x = box.center().x() - content / 2;
            TaskPaint::drawSymbol(painter, "arrow.triangle.merge"_symbol, ink, mergeSymbolSize,
                                  QPointF(x, box.top()), box.height());
            const double textX = x + mergeSymbolSize + mergeSpacing;
            drawText(painter, QRectF(textX, box.top(), box.right() - textX, box.height()), font, ink, title);
        },
        fromStd(TaskCardRules::mergeHelp(m_facts.heldRepo)), title, TaskCard::Hit::merge);
}

} // namespace TaskCardDrawing
