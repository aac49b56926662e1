#include <TarvoZezuzoz/Views/Board/TaskCard.h>

#include <TarvoZezuzoz/Components/Task/ScheduleBadge.h>
#include <TarvoZezuzoz/Components/Task/TaskPaint.h>
#include <TarvoZezuzoz/Components/Task/TaskProgressFooter.h>
#include <TarvoZezuzoz/Platform/RasterBands.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/Views/Board/TaskCardRows.h>

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

const std::chrono::milliseconds TaskCard::redrawInterval = TaskProgressFooter::redrawInterval;

struct TaskCard::Layout {
    int width = 0;
    int height = 0;
    std::vector<TaskCardDrawing::Element> elements;
};

namespace TaskCardDrawing {

namespace {

constexpr double shadowOpacity = 0.05;

TaskCardFacts readFacts(const AppState& state, const ZezuzozTask& task)
{
    TaskCardFacts facts;
    facts.unseenChanges = int(state.inbox().unseenChanges(task).size());
    if (const auto assessment = state.operations().risk(task))
        facts.risk = assessment->level;
    facts.queuedChanges = state.inbox().queuedChanges(task);
    facts.merging = state.operations().isMerging(task, state.clock().wallNow());
    if (const auto hold = state.operations().mergeHold(task))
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
    const QSize picture = (frame.size + QSizeF(0, 1)).toSize();
    kept = QPixmap(picture * ratio);
    kept.setDevicePixelRatio(ratio);
    kept.fill(Qt::transparent);
    QPainter painter(&kept);
    // Drawn in bands, so that the first board's new frames do not wake Qt's pool.
    RasterBands::draw(
        painter, QRect(QPoint(0, 0), picture),
        [&](QPainter& onBand) {
            onBand.setRenderHint(QPainter::Antialiasing);
            paintFrame(onBand, QRectF(QPointF(0, 0), frame.size), frame);
        },
        RasterBands::shapeDeviceLines);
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
        RasterBands::drawPixmap(painter, card.topLeft(), TaskCardDrawing::keptFrame(frame, TaskPaint::pixelRatio(painter)));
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
    if (hit == Hit::merge && m_inputs.mergeButton && !m_facts.heldRepo && !state.operations().isMerging(m_inputs.task, state.clock().wallNow()))
        state.operations().merge(m_inputs.task.id, false);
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
