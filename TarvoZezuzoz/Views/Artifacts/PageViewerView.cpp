#include "PageViewerView.h"

#include "SandboxedPage.h"

#include <TarvoZezuzoz/Components/SegmentedControl.h>
#include <TarvoZezuzoz/Components/SoftShadow.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/SpringAnimation.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QToolButton>

#include <algorithm>

using namespace SymbolLiterals;

namespace {

constexpr int viewerMargin = 32;
constexpr int viewerToolbarHeight = 32;
constexpr int viewerToolbarGap = 12;
// The web engine zooms no further out; a smaller scale shows a wider page instead.
constexpr double viewerSmallestZoom = 0.25;

ThemeColor viewerWhite(double opacity)
{
    return ThemeColor{Rgba::white(opacity), Rgba::white(opacity)};
}

} // namespace

// The white, rounded frame the page sits in, with its hairline and shadow.
class PageViewerView::Frame final : public QWidget {
public:
    using QWidget::QWidget;

    double radius = 8;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.fillPath(shape, Qt::white);
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.18f), 1));
        painter.drawPath(shape);
    }
};

PageViewerView::PageViewerView(AppState& state, std::string html, std::string caption, bool scripts, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_viewport(PageViewports::fromStored(state.appDefaults().string(defaultsKey).value_or(std::string()))), m_leftViewport(m_viewport)
{
    setObjectName(QStringLiteral("PageViewerView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_toolbar = toolbar(caption, scripts);
    m_frame = new Frame(this);
    m_frame->setObjectName(QStringLiteral("pageViewer.frame"));
    m_page = new SandboxedPage(scripts, m_frame);
    m_page->setHtml(QString::fromStdString(html));
    // The scripted demo picks a width by its exact name; any other word changes nothing.
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object) {
        if (name != QLatin1String("PageViewerView.demoPreset"))
            return;
        if (const auto viewport = PageViewports::exactly(object.toString().toStdString()))
            setViewport(*viewport);
    });
    if (parent)
        parent->installEventFilter(this);
}

QWidget* PageViewerView::toolbar(const std::string& caption, bool scripts)
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pageViewer.toolbar"));
    bar->setPalette(Theme::palette(Scheme::dark));
    bar->setFixedHeight(viewerToolbarHeight);
    // The strip takes clicks itself, so a click on it never closes the viewer.
    bar->setAttribute(Qt::WA_NoMousePropagation);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new SymbolView(scripts ? "chart.bar.doc.horizontal"_symbol : "rectangle.on.rectangle"_symbol, viewerWhite(0.85), 13, bar));
    auto* title = ThemedLabel::elided(QString::fromStdString(caption), viewerWhite(0.85), Theme::font(12), bar, QStringLiteral("pageViewer.caption"));
    row->addWidget(title, 1);
    row->addSpacing(16);
    m_segments = new SegmentedControl(bar);
    for (const PageViewport viewport : allPageViewports) {
        SegmentButton* segment = m_segments->addSegment(QString::fromStdString(PageViewports::segmentLabel(viewport)), static_cast<int>(viewport));
        segment->setObjectName(QStringLiteral("pageViewer.") + QString::fromUtf8(PageViewports::rawValue(viewport).data()));
        segment->setFocusPolicy(Qt::NoFocus);
    }
    m_segments->choose(static_cast<int>(m_viewport));
    row->addWidget(m_segments);
    connect(&m_segments->group(), &QButtonGroup::idClicked, this, [this](int id) { setViewport(static_cast<PageViewport>(id)); });
    m_scale = new ThemedLabel(QString(), viewerWhite(0.6), Theme::font(12), bar);
    m_scale->setObjectName(QStringLiteral("pageViewer.scale"));
    m_scale->setMinimumWidth(96);
    row->addWidget(m_scale);
    row->addSpacing(16);
    auto* close = new QToolButton(bar);
    close->setObjectName(QStringLiteral("pageViewer.close"));
    close->setIcon(Icons::icon("xmark"_symbol, Qt::white, 11));
    close->setToolTip(tr("Close (Esc)"));
    close->setAutoRaise(true);
    close->setFixedSize(24, 24);
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QToolButton::clicked, &m_state, [this] { m_state.closeLightbox(); });
    row->addWidget(close);
    return bar;
}

void PageViewerView::setViewport(PageViewport viewport)
{
    m_segments->choose(static_cast<int>(viewport));
    m_state.appDefaults().setString(defaultsKey, PageViewports::rawValue(viewport));
    if (viewport == m_viewport)
        return;
    // The frame's size, scale and corners move from the old viewport's to the new one's; the scale
    // text tells the new one at once.
    m_leftViewport = m_viewport;
    m_viewport = viewport;
    m_switched = 0;
    place();
    SpringAnimation::replace(*m_frame, QStringLiteral("pageViewer.switch"), Springs::page, [this](double position) {
        m_switched = position;
        place();
    });
}

PageViewports::Layout PageViewerView::currentLayout() const
{
    return PageViewports::layout(m_viewport, width(), height());
}

QString PageViewerView::scaleText() const
{
    return m_scale->text();
}

QSize PageViewerView::sizeHint() const
{
    return parentWidget() ? parentWidget()->contentsRect().size() : QSize(1280, 800);
}

void PageViewerView::resizeEvent(QResizeEvent*)
{
    place();
}

bool PageViewerView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

void PageViewerView::place()
{
    const PageViewports::Layout target = currentLayout();
    m_scale->setText(QString::fromStdString(PageViewports::scaleText(target)));
    const PageViewports::Layout left = PageViewports::layout(m_leftViewport, width(), height());
    const auto between = [this](double from, double to) { return from + (to - from) * m_switched; };
    const PageViewports::Layout layout{between(left.width, target.width), between(left.height, target.height),
                                       between(left.scale, target.scale)};
    const int barWidth = std::max(0, width() - 2 * viewerMargin);
    m_toolbar->setGeometry(viewerMargin, viewerMargin, barWidth, viewerToolbarHeight);
    const double zoom = std::max(layout.scale, viewerSmallestZoom);
    const int shownWidth = std::min(int(layout.width * layout.scale + 0.5), barWidth);
    const int shownHeight = int(layout.height * layout.scale + 0.5);
    m_frame->radius = std::max(0.0, between(PageViewports::cornerRadius(m_leftViewport), PageViewports::cornerRadius(m_viewport)));
    m_frame->setGeometry((width() - shownWidth) / 2, viewerMargin + viewerToolbarHeight + viewerToolbarGap, shownWidth, shownHeight);
    m_page->setGeometry(m_frame->rect());
    // The page draws over its frame: its own corners are cut, one pixel inside the frame's, so the
    // frame's rounded edge and hairline show around it.
    m_page->setMask(roundedRegion(m_page->rect().adjusted(1, 1, -1, -1), m_frame->radius - 1));
    m_page->setZoom(zoom);
    m_frame->update();
    update();
}

QRegion PageViewerView::roundedRegion(const QRect& rect, double radius)
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect), radius, radius);
    return QRegion(shape.toFillPolygon().toPolygon());
}

void PageViewerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.75f));
    // Black at 40 % under the frame, 8 points down, fading over 24 points.
    SoftShadow{0.4, 24, 8}.paint(painter, QRectF(m_frame->geometry()), m_frame->radius);
}

// The margins around the page are the backdrop: a click there closes the viewer.
void PageViewerView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_state.closeLightbox();
}

ExpandPageButton::ExpandPageButton(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("expandPage"));
    setToolTip(tr("Open large"));
    setAccessibleName(tr("Open large"));
    setFixedSize(26, 26);
    setCursor(Qt::PointingHandCursor);
    if (parent)
        parent->installEventFilter(this);
    follow();
}

void ExpandPageButton::follow()
{
    if (parentWidget())
        move(parentWidget()->width() - width() - 8, 8);
    raise();
}

bool ExpandPageButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        follow();
    return QWidget::eventFilter(watched, event);
}

void ExpandPageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.fillPath(shape, Theme::cardBG.in(*this));
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.1f), 1));
    painter.drawPath(shape);
    painter.drawPixmap(QPointF(7.5, 7.5), Icons::pixmap("arrow.up.left.and.arrow.down.right"_symbol, Theme::text.in(*this), 11, devicePixelRatioF()));
}

void ExpandPageButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
