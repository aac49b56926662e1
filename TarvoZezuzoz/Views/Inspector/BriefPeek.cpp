#include "BriefPeek.h"

#include "TaskInspectorParts.h"

#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/HoverCards/PreviewHover.h>

#include <QEvent>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <functional>

namespace briefpeek {

// Fades the lower part of what it is set on: the source is drawn into a pixmap, and the pixmap's
// opacity is then multiplied by a top-to-bottom gradient.
class FadeEffect final : public QGraphicsEffect {
public:
    explicit FadeEffect(QObject* parent) : QGraphicsEffect(parent) {}

    void setLook(const BriefFade::Look& look)
    {
        m_look = look;
        update();
    }

protected:
    void draw(QPainter* painter) override
    {
        if (m_look.opaqueUntil >= 1) {
            drawSource(painter);
            return;
        }
        QPoint offset;
        QPixmap shown = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (shown.isNull())
            return;
        {
            QPainter mask(&shown);
            mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            const double height = shown.height() / shown.devicePixelRatio();
            QLinearGradient fade(0, 0, 0, height);
            fade.setColorAt(m_look.opaqueUntil, QColor(0, 0, 0, 255));
            fade.setColorAt(1, QColor::fromRgbF(0, 0, 0, float(m_look.bottomOpacity)));
            mask.fillRect(QRectF(0, 0, shown.width() / shown.devicePixelRatio(), height), fade);
        }
        painter->drawPixmap(offset, shown);
    }

private:
    BriefFade::Look m_look;
};

// Text whose whole rectangle takes a single click.
class ClickText final : public QWidget {
public:
    ClickText(const QString& text, ThemeColor color, const QFont& font, std::function<void()> run, QWidget* parent)
        : QWidget(parent), m_run(std::move(run))
    {
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new ThemedLabel(text, color, font, this));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_run();
    }

private:
    std::function<void()> m_run;
};

QColor faded(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

// How far the current step's ring reaches beyond its dot, kept free at both ends of the row.
constexpr double ringOverhang = 4;
constexpr double ringRadius = 13;

struct DotPlace {
    QRectF dot;
    PipelineSteps::Step step;
};

// The dots' boxes across the row: dots keep their sizes, connectors share what is left.
std::vector<DotPlace> dotPlaces(const PipelineSteps::Pipeline& pipeline, double width, double height)
{
    double dots = 0;
    for (const auto& step : pipeline.steps)
        dots += step.current ? 22 : 16;
    const double gaps = pipeline.steps.size() > 1 ? double(pipeline.steps.size() - 1) : 1;
    const double connector = std::max(0.0, (width - 2 * ringOverhang - dots) / gaps);
    std::vector<DotPlace> places;
    double x = ringOverhang;
    for (const auto& step : pipeline.steps) {
        const double side = step.current ? 22 : 16;
        places.push_back({QRectF(x, (height - side) / 2, side, side), step});
        x += side + connector;
    }
    return places;
}

// The painted row of step dots, connectors and the current step's ring.
class StepRow final : public QWidget {
public:
    explicit StepRow(const PipelineStepper& stepper, QWidget* parent) : QWidget(parent), m_stepper(stepper)
    {
        setObjectName(QStringLiteral("pipeline.steps"));
        setFixedHeight(PipelineStepper::rowHeight);
        setMinimumWidth(200);
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            if (const auto index = m_stepper.stepAt(help->pos()))
                QToolTip::showText(help->globalPos(), QString::fromUtf8(label(m_stepper.pipeline().steps[std::size_t(*index)].state).data()), this);
            else
                QToolTip::hideText();
            return true;
        }
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const auto places = dotPlaces(m_stepper.pipeline(), width(), height());
        for (std::size_t index = 0; index + 1 < places.size(); ++index) {
            const QRectF from = places[index].dot;
            const QRectF to = places[index + 1].dot;
            const QColor line = places[index].step.passed ? faded(Theme::State::of(places[index].step.state).in(*this), 0.6)
                                                          : Theme::fillSelected.in(*this);
            painter.fillRect(QRectF(from.right(), height() / 2.0 - 1, to.left() - from.right(), 2), line);
        }
        for (const DotPlace& place : places)
            paintDot(painter, place);
    }

private:
    void paintDot(QPainter& painter, const DotPlace& place)
    {
        const QColor stateColor = Theme::State::of(place.step.state).in(*this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(place.step.reached ? stateColor : Theme::fill.in(*this));
        painter.drawEllipse(place.dot);
        const double glyph = place.step.current ? 10 : 7.5;
        if (const std::optional<Symbol> symbol = Icons::find(PipelineSteps::stepIcon(place.step.state))) {
            const QColor ink = place.step.reached ? Theme::onAccent.in(*this) : Theme::textFaint.in(*this);
            const QPixmap icon = Icons::pixmap(*symbol, ink, glyph, devicePixelRatioF());
            painter.drawPixmap(QRectF(place.dot.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph)), icon, QRectF(icon.rect()));
        }
        if (place.step.current) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(faded(stateColor, 0.3), 4));
            painter.drawEllipse(place.dot.center(), ringRadius, ringRadius);
        }
    }

    const PipelineStepper& m_stepper;
};

} // namespace briefpeek

BriefPeek::BriefPeek(AppState* state, const QString& brief, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BriefPeek"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    m_clip = new QWidget(this);
    m_clip->setObjectName(QStringLiteral("briefPeek.clip"));
    m_clip->setFixedHeight(0);
    m_preview = new MarkdownPreview(state, m_clip);
    m_preview->setBaseSize(12.5);
    m_preview->setThumbnails(true);
    PreviewHover::follow(*m_preview, state);
    m_preview->installEventFilter(this);
    m_clip->installEventFilter(this);
    m_fade = new briefpeek::FadeEffect(m_clip);
    m_clip->setGraphicsEffect(m_fade);
    stack->addWidget(m_clip);
    m_showAll = new briefpeek::ClickText(tr("Show all"), Theme::accent, Theme::font(12, QFont::Medium), [this] { emit openFull(); }, this);
    m_showAll->setObjectName(QStringLiteral("briefPeek.showAll"));
    m_showAll->setToolTip(InspectorParts::openFullTooltip());
    m_showAll->hide();
    stack->addWidget(m_showAll, 0, Qt::AlignLeft);
    setBrief(brief);
}

void BriefPeek::setBrief(const QString& brief)
{
    m_preview->setSource(brief);
    measure();
}

const QString& BriefPeek::brief() const
{
    return m_preview->source();
}

int BriefPeek::shownHeight() const
{
    return m_clip->height();
}

bool BriefPeek::showsAll() const
{
    return !m_showAll->isHidden();
}

bool BriefPeek::eventFilter(QObject* watched, QEvent* event)
{
    const bool sized = watched == m_clip && event->type() == QEvent::Resize;
    const bool relaid = watched == m_preview && event->type() == QEvent::LayoutRequest;
    if (sized || relaid)
        scheduleMeasure();
    return QWidget::eventFilter(watched, event);
}

// The preview lays its text out when it handles the request, after this filter has seen it; the
// measurement waits for that.
void BriefPeek::scheduleMeasure()
{
    if (m_measureDue)
        return;
    m_measureDue = true;
    QTimer::singleShot(0, this, &BriefPeek::measure);
}

// The brief is laid out at the peek's width and its own height; the clip shows at most the cap.
void BriefPeek::measure()
{
    m_measureDue = false;
    const int width = m_clip->width();
    const int natural = m_preview->hasHeightForWidth() ? m_preview->heightForWidth(width) : m_preview->sizeHint().height();
    m_preview->setGeometry(0, 0, width, std::max(natural, 0));
    m_naturalHeight = std::max(natural, 0);
    const BriefFade::Look shown = look();
    m_clip->setFixedHeight(int(std::ceil(shown.shownHeight)));
    static_cast<briefpeek::FadeEffect*>(m_fade)->setLook(shown);
    m_showAll->setVisible(shown.showAll);
}

PipelineStepper::PipelineStepper(TaskState state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("PipelineStepper"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    m_row = new briefpeek::StepRow(*this, this);
    stack->addWidget(m_row);
    m_caption = new ThemedLabel(QString(), Theme::textMuted, Theme::font(11.5), this);
    m_caption->setObjectName(QStringLiteral("pipeline.caption"));
    stack->addWidget(m_caption);
    setState(state);
}

void PipelineStepper::setState(TaskState state)
{
    m_state = state;
    m_pipeline = PipelineSteps::pipeline(state);
    m_caption->setText(QString::fromStdString(PipelineSteps::caption(state)));
    if (state == TaskState::cancelled || state == TaskState::closed)
        m_caption->setColor(Theme::State::of(state));
    else
        m_caption->setColor(Theme::textMuted);
    m_row->update();
}

QString PipelineStepper::caption() const
{
    return m_caption->text();
}

std::optional<int> PipelineStepper::stepAt(const QPoint& point) const
{
    const auto places = briefpeek::dotPlaces(m_pipeline, m_row->width(), m_row->height());
    for (std::size_t index = 0; index < places.size(); ++index)
        if (places[index].dot.adjusted(-2, -2, 2, 2).contains(QPointF(point)))
            return int(index);
    return std::nullopt;
}
