#include "DiagramViewerView.h"

#include "DiagramSandbox.h"

#include <TarvoZezuzoz/Components/DiscCloseButton.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Diagrams/DiagramPage.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Artifacts/SandboxedPage.h>

#include <QAction>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>

using namespace SymbolLiterals;

namespace {

constexpr ThemeColor viewerCaption{Rgba::white(0.85), Rgba::white(0.85)};
constexpr ThemeColor viewerHint{Rgba::white(0.55), Rgba::white(0.55)};
// Over the layer's own dimming this makes the backdrop black at about three quarters.
constexpr double viewerBackdrop = 0.44;
constexpr int viewerHeaderHeight = 28;
constexpr int viewerSpacing = 12;
// How often a picture of the page is taken while the engine's frame with the diagram is awaited, and
// how long it is awaited before the page counts as drawn however it looks (a diagram of nothing).
constexpr int viewerLookAgain = 50;
constexpr qint64 viewerLookLimit = 15000;

// Whether a picture shows anything but the empty page: one colour all over.
bool showsSomething(const QImage& picture)
{
    const QImage plain = picture.convertToFormat(QImage::Format_RGB32);
    if (plain.isNull())
        return false;
    const QRgb empty = plain.pixel(0, 0);
    for (int y = 0; y < plain.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
        if (std::any_of(line, line + plain.width(), [empty](QRgb pixel) { return pixel != empty; }))
            return true;
    }
    return false;
}

// The page on the text background, in a rounded frame that casts a shadow.
class DiagramViewerPage final : public QWidget {
public:
    explicit DiagramViewerPage(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("diagramViewer.page"));
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.4f));
        shadow->setBlurRadius(24);
        shadow->setOffset(0, 8);
        setGraphicsEffect(shadow);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(shape, Theme::editorBG.in(*this));
    }
};


} // namespace

DiagramViewerView::DiagramViewerView(AppState& state, const std::string& html, const std::string& caption, QWidget* parent)
    : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("DiagramViewerView"));
    setMinimumSize(480, 320);
    m_header = header(caption);
    m_frame = new DiagramViewerPage(this);
    m_frame->setAttribute(Qt::WA_NoMousePropagation);
    auto* pageLayout = new QVBoxLayout(m_frame);
    pageLayout->setContentsMargins(4, 4, 4, 4);
    m_page = makeDiagramSandbox(m_frame);
    m_page->setObjectName(QStringLiteral("diagramViewer.page"));
    pageLayout->addWidget(m_page);
    m_look.setSingleShot(true);
    m_look.setInterval(viewerLookAgain);
    connect(&m_look, &QTimer::timeout, this, &DiagramViewerView::lookForThePicture);
    connect(m_page->view().page(), &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        if (DiagramPage::saysDrawn(title))
            pageSaysDrawn();
    });
    connect(m_page, &SandboxedPage::loadFinished, this, [this, script = DiagramPage::saysWhenDrawn(QString::fromStdString(html))](bool ok) {
        if (!ok || !script)
            pageSaysDrawn();
    });
    m_page->setHtml(QString::fromStdString(html));
    auto* find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QAction::triggered, this, &DiagramViewerView::openSearch);
    addAction(find);
}

QWidget* DiagramViewerView::header(const std::string& caption)
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("diagramViewer.header"));
    bar->setAttribute(Qt::WA_NoMousePropagation);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new SymbolView("point.3.connected.trianglepath.dotted"_symbol, viewerCaption, 12, bar));
    auto* title = ThemedLabel::elided(QString::fromStdString(caption), viewerCaption, Theme::font(12), bar, QStringLiteral("diagramViewer.caption"));
    title->setTextFormat(Qt::PlainText);
    row->addWidget(title, 0);
    auto* hint = ThemedLabel::elided(tr("Scroll or pinch to zoom · drag to pan · Ctrl+F to search"), viewerHint, Theme::font(12), bar, QStringLiteral("diagramViewer.hint"));
    row->addWidget(hint, 1);
    row->addSpacing(16);
    auto* close = new DiscCloseButton(bar);
    close->setObjectName(QStringLiteral("diagramViewer.close"));
    close->setToolTip(tr("Close (Esc)"));
    connect(close, &QAbstractButton::clicked, this, [this] { m_state.closeLightbox(); });
    row->addWidget(close);
    return bar;
}

void DiagramViewerView::pageSaysDrawn()
{
    if (m_said.isValid())
        return;
    m_said.start();
    lookForThePicture();
}

// The page says it is drawn once its script has run, but the engine hands the frame that shows it to
// the widget later, on a loaded machine much later: the diagram is drawn once a picture of the page,
// taken as any picture of the window is, shows it.
void DiagramViewerView::lookForThePicture()
{
    m_drawn = showsSomething(m_page->grab().toImage()) || m_said.hasExpired(viewerLookLimit);
    if (!m_drawn)
        m_look.start();
}

void DiagramViewerView::openSearch()
{
    m_page->view().setFocus(Qt::ShortcutFocusReason);
    m_page->view().page()->runJavaScript(QStringLiteral("window.tarvoDiagram && window.tarvoDiagram.openSearch()"));
}

QSize DiagramViewerView::sizeHint() const
{
    return parentWidget() ? parentWidget()->contentsRect().size() : QSize(1280, 800);
}

void DiagramViewerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, viewerBackdrop));
}

void DiagramViewerView::resizeEvent(QResizeEvent*)
{
    const QRect content = rect().adjusted(inset, inset, -inset, -inset);
    m_header->setGeometry(content.left(), content.top(), content.width(), viewerHeaderHeight);
    m_frame->setGeometry(content.adjusted(0, viewerHeaderHeight + viewerSpacing, 0, 0));
}

// Only the backdrop takes this click: the header and the page take their own.
void DiagramViewerView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_state.closeLightbox();
}

// Over the workspace its layer takes Escape first; standing alone, the viewer closes itself.
void DiagramViewerView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        m_state.closeLightbox();
        return;
    }
    QWidget::keyPressEvent(event);
}
