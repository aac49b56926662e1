#include <TarvoZezuzoz/Views/Board/TaskCard.h>

#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Components/Task/EffortChip.h>
#include <TarvoZezuzoz/Components/Task/ScheduleBadge.h>
#include <TarvoZezuzoz/Components/Task/TaskPaint.h>
#include <TarvoZezuzoz/Models/RiskLevel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/Views/Board/TaskProgressFooter.h>

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QCache>
#include <QPixmapCache>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace SymbolLiterals;

const std::chrono::milliseconds TaskCard::redrawInterval = TaskProgressFooter::redrawInterval;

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
constexpr double shadowOpacity = 0.05;
constexpr double narrowestShrunk = 24;
constexpr double narrowestElided = 40;
constexpr int keptTitles = 20'000;

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

void drawText(QPainter& painter, const QRectF& box, const QFont& font, const QColor& ink, const QString& text)
{
    painter.setFont(font);
    painter.setPen(ink);
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, qMax(0.0, box.width()) + 0.5);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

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

// The lines of `text` wrapped at `width`, each with its natural width.
struct WrappedLine {
    QString text;
    double width = 0;
};
std::vector<WrappedLine> wrapped(const QString& text, const QFont& font, double width, int maxLines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<WrappedLine> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax(1.0, width));
        lines.push_back({text.mid(line.textStart(), line.textLength()), line.naturalTextWidth()});
    }
    layout.endLayout();
    if (maxLines > 0 && int(lines.size()) > maxLines) {
        QString rest;
        for (std::size_t index = std::size_t(maxLines) - 1; index < lines.size(); ++index)
            rest += lines[index].text;
        lines.resize(std::size_t(maxLines));
        lines.back().text = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
        lines.back().width = QFontMetricsF(font).horizontalAdvance(lines.back().text);
    }
    if (lines.empty())
        lines.push_back({});
    return lines;
}

// A title's line as it is drawn: its text and natural width, and its glyphs placed from the start of
// its baseline as a painter of `direction` lays the line's text out alone. A title keeps its glyphs,
// so that a card drawn again does not shape its title again.
struct ShapedLine {
    QString text;
    double width = 0;
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
    QList<QGlyphRun> glyphs;
};

QList<QGlyphRun> glyphsOf(const QString& line, const QFont& font, double width, Qt::LayoutDirection direction)
{
    QTextLayout layout(line, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine laid = layout.createLine();
    laid.setLineWidth(qMax(1.0, width));
    layout.endLayout();
    const QPointF start(laid.naturalTextRect().left(), laid.y() + laid.ascent());
    QList<QGlyphRun> glyphs = laid.glyphRuns();
    for (QGlyphRun& run : glyphs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions)
            position -= start;
        run.setPositions(positions);
    }
    return glyphs;
}

std::vector<ShapedLine> shaped(const QString& title, const QFont& font, double width, Qt::LayoutDirection direction)
{
    std::vector<ShapedLine> lines;
    for (WrappedLine& line : wrapped(title, font, width, 0)) {
        QList<QGlyphRun> glyphs = glyphsOf(line.text, font, width, direction);
        lines.push_back({std::move(line.text), line.width, direction, std::move(glyphs)});
    }
    return lines;
}

// The font's key, written out again only when the font is not the one asked for last: every title
// asks with the same font, and writing out a font's key costs about what finding its title does.
const QString& keyOf(const QFont& font)
{
    static QFont last;
    static QString key;
    if (key.isEmpty() || font != last) {
        last = font;
        key = font.key();
    }
    return key;
}

// Titles shaped before, by text, font and width, in the application's direction, which a widget's
// painter takes: a board laid out again after one task changed shapes only that task's title anew.
std::vector<ShapedLine> shapedTitle(const QString& title, const QFont& font, double width)
{
    static QCache<QString, std::vector<ShapedLine>> kept(keptTitles);
    const Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
    QString key = title;
    key += QChar(0x1F) + keyOf(font) + QChar(0x1F) + QString::number(width) + QChar(0x1F) + QString::number(int(direction));
    if (const std::vector<ShapedLine>* found = kept.object(key))
        return *found;
    std::vector<ShapedLine> lines = shaped(title, font, width, direction);
    kept.insert(key, new std::vector<ShapedLine>(lines));
    return lines;
}

} // namespace

// One drawn element of the card, in the card's own coordinates.
struct Element {
    QRectF rect;
    std::function<void(QPainter&, Scheme, const QRectF&)> draw;
    QString help;
    // A help worked out only under the pointer, for one whose measure costs more than the card's drawing.
    std::function<QString()> helpLater;
    std::optional<TaskCard::Hit> hit;
    QString text;
    // It moves by itself (a spinner, a countdown): drawn again while the rest stays.
    bool moves = false;
};

} // namespace TaskCardDrawing

struct TaskCard::Layout {
    int width = 0;
    int height = 0;
    std::vector<TaskCardDrawing::Element> elements;
};

namespace TaskCardDrawing {

namespace {

// Builds the card's elements top to bottom; each row adds itself below the last.
class CardBuilder {
public:
    // A measuring builder finds the height alone: its rows take their room and add nothing to draw.
    enum class Mode { build, measure };

    CardBuilder(const TaskCard::Inputs& inputs, const TaskCardFacts& facts, TaskCard::TimePoint now, int width, Mode mode = Mode::build)
        : CardBuilder(inputs.task, inputs.position, inputs.mergeButton, facts, now, width, mode)
    {
    }
    // The selection changes the border alone, so a builder does without it.
    CardBuilder(const ZezuzozTask& task, std::optional<int> position, bool mergeButton, const TaskCardFacts& facts,
                TaskCard::TimePoint now, int width, Mode mode)
        : m_task(task), m_position(position), m_mergeButtonShown(mergeButton), m_facts(facts), m_now(now),
          m_content(qMax(0, width - 2 * TaskCard::padding)), m_measuring(mode == Mode::measure)
    {
    }

    std::vector<Element> build(int& height)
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

private:
    // Starts a row of this height below the previous one.
    double row(double rowHeight)
    {
        if (m_rows++ > 0)
            m_y += TaskCard::rowSpacing;
        const double top = m_y;
        m_y += rowHeight;
        return top;
    }

    void add(QRectF rect, std::function<void(QPainter&, Scheme, const QRectF&)> draw, QString help = {},
             QString text = {}, std::optional<TaskCard::Hit> hit = std::nullopt)
    {
        m_elements.push_back({rect, std::move(draw), std::move(help), {}, hit, std::move(text)});
    }

    double left() const { return TaskCard::padding; }
    double right() const { return TaskCard::padding + m_content; }

    struct HeaderItem {
        double width = 0;
        double height = 0;
        std::function<void(QPainter&, Scheme, const QRectF&)> draw;
        QString help;
        QString text;
        // The repository chip, the id and the attention badge give up room, in this order, when
        // the row is too narrow, each down to its narrowest.
        int shrinkOrder = 0;
        double narrowest = 0;
    };

    static HeaderItem chipItem(std::function<TaskPaint::Chip(Scheme)> make, QString help, QString text)
    {
        const TaskPaint::Chip measured = make(Scheme::light);
        HeaderItem item;
        item.width = TaskPaint::chipWidth(measured);
        item.height = measured.height;
        item.draw = [make](QPainter& painter, Scheme scheme, const QRectF& box) {
            TaskPaint::Chip chip = make(scheme);
            const double room = box.width() - (TaskPaint::chipWidth(chip) - QFontMetricsF(chip.font).horizontalAdvance(chip.text));
            chip.text = QFontMetricsF(chip.font).elidedText(chip.text, Qt::ElideRight, qMax(0.0, room) + 0.5);
            TaskPaint::paintChip(painter, box.topLeft(), chip);
        };
        item.help = std::move(help);
        item.text = std::move(text);
        return item;
    }

    // The markers in their order, each only when it applies.
    std::vector<HeaderItem> headerItems() const
    {
        std::vector<HeaderItem> items;
        for (std::optional<HeaderItem> item : {queueItem(), unseenItem(), std::optional(idItem()), repoItem(),
                                               priorityItem(), riskItem(), attentionItem()})
            if (item)
                items.push_back(std::move(*item));
        return items;
    }

    std::optional<HeaderItem> queueItem() const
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

    std::optional<HeaderItem> unseenItem() const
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

    std::optional<HeaderItem> repoItem() const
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

    std::optional<HeaderItem> priorityItem() const
    {
        if (!m_task.priority)
            return std::nullopt;
        const std::string priority = *m_task.priority;
        return chipItem([priority](Scheme scheme) { return priorityChip(priority, scheme); },
                        fromStd(TaskCardRules::priorityHelp(priority)), fromStd(TaskCardRules::priorityLabel(priority)));
    }

    std::optional<HeaderItem> riskItem() const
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

    std::optional<HeaderItem> attentionItem() const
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

    HeaderItem idItem() const
    {
        const QString id = fromStd(m_task.id);
        HeaderItem item;
        item.width = QFontMetricsF(Theme::monospacedFont(idTextSize)).horizontalAdvance(id);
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
    static void shrink(std::vector<HeaderItem>& items, double excess)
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
    double headerHeight(const QSizeF& avatarBox) const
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

    void header()
    {
        const std::optional<Agent>& agent = m_task.agent;
        const Agent owner = m_task.owner;
        const QPixmap avatars = TaskPaint::avatarPair(owner, agent, avatarSize, Scheme::light, 1);
        const QSizeF avatarBox = avatars.deviceIndependentSize();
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

    void title()
    {
        const QFont font = Theme::font(titleTextSize, QFont::Medium);
        const QFontMetricsF metrics(font);
        const std::vector<ShapedLine> lines = shapedTitle(fromStd(m_task.title), font, m_content);
        const double step = metrics.lineSpacing() + titleExtraLeading;
        const double top = row(double(lines.size()) * step - titleExtraLeading);
        if (m_measuring)
            return;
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

    void effort()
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

    void originRow(const TaskCardRules::OriginLine& line, Symbol symbol)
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

    void origins()
    {
        if (m_task.scoutedFrom)
            originRow(TaskCardRules::scoutedLine(*m_task.scoutedFrom), "binoculars"_symbol);
        if (m_task.followUpOf)
            originRow(TaskCardRules::followUpLine(*m_task.followUpOf), "arrow.turn.down.right"_symbol);
    }

    void footer()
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
        // A line cut short for the card's width reads whole under the pointer. Measured for every
        // card as it is laid out, the line made opening another goal's board twice as slow.
        m_elements.back().helpLater = [progress, now, room = m_content, words] {
            return progress->naturalWidth(now) > room ? words : QString();
        };
        m_elements.back().moves = progress->animates();
    }

    // The stage chip, then the schedule badge or the detail, wrapping onto a second row when the
    // card is too narrow for both.
    void queuedFooter()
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
            lines = wrapped(text, detailFont, besides ? natural + 1 : m_content, queuedDetailLines);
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

    void proof()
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

    void queuedChanges()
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

    void mergeButton()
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

    const ZezuzozTask& m_task;
    std::optional<int> m_position;
    bool m_mergeButtonShown;
    const TaskCardFacts& m_facts;
    TaskCard::TimePoint m_now;
    double m_content;
    bool m_measuring;
    double m_y = TaskCard::padding;
    int m_rows = 0;
    std::vector<Element> m_elements;
};

TaskCardFacts readFacts(const AppState& state, const ZezuzozTask& task)
{
    TaskCardFacts facts;
    facts.unseenChanges = int(state.inbox().unseenChanges(task).size());
    if (const auto assessment = state.risk(task))
        facts.risk = assessment->level;
    facts.queuedChanges = state.inbox().queuedChanges(task);
    facts.merging = state.isMerging(task, state.clock().wallNow());
    if (const auto hold = state.mergeHold(task))
        facts.heldRepo = hold->repo;
    return facts;
}

QColor borderColor(const ZezuzozTask& task, bool selected, Scheme scheme)
{
    switch (TaskCardRules::border(task, selected)) {
    case TaskCardRules::Border::viewer:
        return ThemeColor::of(task.viewers.front().color).in(scheme);
    case TaskCardRules::Border::stroke:
        return Theme::stroke.in(scheme);
    case TaskCardRules::Border::state:
        return Theme::State::of(task.state).in(scheme);
    }
    return Theme::stroke.in(scheme);
}

// The card's shadow, surface and border: what every card draws under its elements.
struct Frame {
    QSizeF size;
    QColor border;
    double line = 0;
    QColor surface;
};

// The shadow falls one pixel below the card.
void paintFrame(QPainter& painter, const QRectF& card, const Frame& frame)
{
    QPainterPath shadow;
    shadow.addRoundedRect(card.translated(0, 1), TaskCard::cornerRadius, TaskCard::cornerRadius);
    painter.fillPath(shadow, QColor(0, 0, 0, qRound(255 * shadowOpacity)));
    QPainterPath surface;
    surface.addRoundedRect(card, TaskCard::cornerRadius, TaskCard::cornerRadius);
    painter.fillPath(surface, frame.surface);
    const double half = frame.line / 2;
    painter.setPen(QPen(frame.border, frame.line));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(card.adjusted(half, half, -half, -half), TaskCard::cornerRadius - half, TaskCard::cornerRadius - half);
}

// A board paints many cards of a few sizes and borders, and filling and stroking rounded shapes
// antialiased is most of what a card costs to paint: each frame is drawn once and kept.
QPixmap keptFrame(const Frame& frame, qreal ratio)
{
    QString key = QStringLiteral("task-card-frame|");
    key += QString::number(frame.size.width()) + QLatin1Char('x') + QString::number(frame.size.height()) + QLatin1Char('|') +
           QString::number(frame.border.rgba(), 16) + QLatin1Char('|') + QString::number(frame.line) + QLatin1Char('|') +
           QString::number(frame.surface.rgba(), 16) + QLatin1Char('|') + QString::number(ratio);
    QPixmap kept;
    if (QPixmapCache::find(key, &kept))
        return kept;
    kept = QPixmap((frame.size + QSizeF(0, 1)).toSize() * ratio);
    kept.setDevicePixelRatio(ratio);
    kept.fill(Qt::transparent);
    QPainter painter(&kept);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFrame(painter, QRectF(QPointF(0, 0), frame.size), frame);
    painter.end();
    QPixmapCache::insert(key, kept);
    return kept;
}

QString presenceHelp(const Agent& person)
{
    if (person.mobile)
        return QString::fromStdString(person.firstName()) + QStringLiteral(" is looking on mobile");
    return QString::fromStdString(person.name);
}

QPointF local(QPoint point, const QRect& rect)
{
    return QPointF(point - rect.topLeft());
}

} // namespace

} // namespace TaskCardDrawing

// The raster engine hands a blend of more than a few dozen lines to its thread pool, and a board
// draws a few dozen frames a screen: waking the pool and waiting for it costs the window's thread
// more than the blend itself. Bands this tall stay on the window's thread; each pixel blends on its
// own, so the bands draw exactly what one blit would. At a fractional pixel ratio a band would not
// start on a whole pixel, so the picture goes whole.
void TaskCard::drawInBands(QPainter& painter, QPointF at, const QPixmap& picture)
{
    const qreal ratio = picture.devicePixelRatio();
    if (ratio != std::floor(ratio))
        return painter.drawPixmap(at, picture);
    const int band = bandLines * int(ratio);
    for (int top = 0; top < picture.height(); top += band)
        painter.drawPixmap(at + QPointF(0, top / ratio), picture, QRectF(0, top, picture.width(), std::min(band, picture.height() - top)));
}

TaskCard::TaskCard(const AppState& state, Inputs inputs)
    : m_inputs(std::move(inputs)), m_facts(TaskCardDrawing::readFacts(state, m_inputs.task)),
      m_now(state.clock().wallNow())
{
}

TaskCardFacts TaskCard::factsOf(const AppState& state, const ZezuzozTask& task)
{
    return TaskCardDrawing::readFacts(state, task);
}

QString TaskCard::clockedText(const ZezuzozTask& task, TimePoint now)
{
    if (!task.queued)
        return {};
    switch (TaskCardRules::queuedDetail(task, now)) {
    case TaskCardRules::QueuedDetail::scheduleBadge:
        return QStringLiteral("badge ") + ScheduleBadge::text(*task.startAt, now);
    case TaskCardRules::QueuedDetail::detail:
        return QStringLiteral("detail");
    case TaskCardRules::QueuedDetail::nothing:
        return QStringLiteral("nothing");
    }
    return {};
}

TaskCard::TaskCard(Inputs inputs, TaskCardFacts facts, TimePoint now)
    : m_inputs(std::move(inputs)), m_facts(facts), m_now(now)
{
}

TaskCard::~TaskCard() = default;
TaskCard::TaskCard(TaskCard&&) noexcept = default;
TaskCard& TaskCard::operator=(TaskCard&&) noexcept = default;

const TaskCard::Layout& TaskCard::layout(int width) const
{
    if (!m_layout || m_layout->width != width) {
        auto made = std::make_unique<Layout>();
        made->width = width;
        made->elements = TaskCardDrawing::CardBuilder(m_inputs, m_facts, m_now, width).build(made->height);
        m_layout = std::move(made);
    }
    return *m_layout;
}

int TaskCard::heightForWidth(int width) const
{
    return layout(width).height;
}

int TaskCard::measuredHeight(int width) const
{
    if (m_layout && m_layout->width == width)
        return m_layout->height;
    return measuredHeight(m_inputs.task, m_inputs.position, m_inputs.mergeButton, m_facts, m_now, width);
}

int TaskCard::measuredHeight(const ZezuzozTask& task, std::optional<int> position, bool mergeButton, const TaskCardFacts& facts,
                             TimePoint now, int width)
{
    int height = 0;
    TaskCardDrawing::CardBuilder(task, position, mergeButton, facts, now, width, TaskCardDrawing::CardBuilder::Mode::measure).build(height);
    return height;
}

void TaskCard::paint(QPainter& painter, const QRect& rect, Scheme scheme) const
{
    const Layout& laid = layout(rect.width());
    const QRectF card(rect.left(), rect.top(), rect.width(), laid.height);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const TaskCardDrawing::Frame frame{card.size(), TaskCardDrawing::borderColor(m_inputs.task, m_inputs.selected, scheme),
                                       TaskCardRules::borderWidth(m_inputs.task, m_inputs.selected), Theme::cardBG.in(scheme)};
    if (painter.transform().type() <= QTransform::TxTranslate)
        drawInBands(painter, card.topLeft(), TaskCardDrawing::keptFrame(frame, TaskPaint::pixelRatio(painter)));
    else
        TaskCardDrawing::paintFrame(painter, card, frame);

    painter.translate(rect.topLeft());
    for (const TaskCardDrawing::Element& element : laid.elements) {
        painter.save();
        element.draw(painter, scheme, element.rect);
        painter.restore();
    }
    painter.translate(-rect.topLeft());

    if (!m_inputs.task.viewers.empty()) {
        const QPixmap tag = TaskPaint::presenceTag(m_inputs.task.viewers.front(), scheme, TaskPaint::pixelRatio(painter));
        const QSizeF size = tag.deviceIndependentSize();
        painter.drawPixmap(QPointF(card.right() + presenceOverhangRight - size.width(), card.top() - presenceOverhangTop),
                           tag);
    }
    painter.restore();
}

std::optional<TaskCard::Hit> TaskCard::hitAt(QPoint point, const QRect& rect) const
{
    const QPointF at = TaskCardDrawing::local(point, rect);
    for (const TaskCardDrawing::Element& element : layout(rect.width()).elements)
        if (element.hit && element.rect.contains(at))
            return element.hit;
    return std::nullopt;
}

std::optional<QRect> TaskCard::hitRect(Hit hit, const QRect& rect) const
{
    for (const TaskCardDrawing::Element& element : layout(rect.width()).elements)
        if (element.hit == hit)
            return element.rect.translated(rect.topLeft()).toRect();
    return std::nullopt;
}

QString TaskCard::helpAt(QPoint point, const QRect& rect) const
{
    const QPointF at = TaskCardDrawing::local(point, rect);
    if (!m_inputs.task.viewers.empty()) {
        const QPixmap tag = TaskPaint::presenceTag(m_inputs.task.viewers.front(), Scheme::light, 1);
        const QRectF tagBox(QPointF(rect.width() + presenceOverhangRight - tag.width(), -presenceOverhangTop), tag.size());
        if (tagBox.contains(at))
            return TaskCardDrawing::presenceHelp(m_inputs.task.viewers.front());
    }
    for (const TaskCardDrawing::Element& element : layout(rect.width()).elements) {
        if (!element.rect.contains(at))
            continue;
        if (QString help = element.helpLater ? element.helpLater() : element.help; !help.isEmpty())
            return help;
    }
    return {};
}

bool TaskCard::animates() const
{
    return !m_inputs.task.queued && TaskProgressFooter(m_inputs.task, m_facts.merging).animates();
}

std::optional<QRect> TaskCard::movingRect(const QRect& rect) const
{
    if (!animates())
        return std::nullopt;
    for (const TaskCardDrawing::Element& element : layout(rect.width()).elements)
        if (element.moves)
            return element.rect.translated(rect.topLeft()).toAlignedRect().adjusted(-1, -1, 1, 1);
    return std::nullopt;
}

void TaskCard::press(Hit hit, AppState& state) const
{
    if (hit == Hit::merge && m_inputs.mergeButton && !m_facts.heldRepo && !state.isMerging(m_inputs.task, state.clock().wallNow()))
        state.merge(m_inputs.task.id, false);
}

QStringList TaskCard::texts() const
{
    QStringList shown;
    // Laid out with room to spare, so that nothing gives up its place for want of width.
    for (const TaskCardDrawing::Element& element : layout(textsWidth).elements)
        if (!element.text.isEmpty())
            shown.append(element.text);
    return shown;
}
