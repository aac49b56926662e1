#include "DiagramPreview.h"

#include "DiagramPreviews.h"

#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Models/Diagrams/DiagramPage.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double diagramPreviewRadius = 8;

} // namespace

DiagramPreview::DiagramPreview(std::string source, std::shared_ptr<DiagramPreviews> drawer, QWidget* parent)
    : QWidget(parent), m_source(std::move(source)), m_drawer(std::move(drawer))
{
    setObjectName(QStringLiteral("diagrams.preview"));
    setFixedHeight(previewHeight);
    setCursor(Qt::PointingHandCursor);
    m_later = std::make_unique<CoalescedCall>(*this, [this] { ask(); });
}

DiagramPreview::~DiagramPreview()
{
    m_drawer->forget(*this);
}

void DiagramPreview::ask()
{
    if (!isVisible() || width() <= 2)
        return;
    const QString html = DiagramPage::html(m_source, DiagramPage::Mode::inlined, schemeOf(*this) == Scheme::dark, std::nullopt);
    const QSize size = this->size() - QSize(2, 2);
    if (html == m_html && size == m_asked)
        return;
    m_html = html;
    m_asked = size;
    m_drawer->draw(*this, html, size, Theme::editorBG.in(*this), [this, html](const QImage& picture) {
        m_picture = picture;
        m_pictured = html;
        update();
        emit pictured();
    });
}

void DiagramPreview::paintEvent(QPaintEvent*)
{
    paintCardSurface(*this, diagramPreviewRadius, Theme::editorBG, Theme::stroke);
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath inside;
    inside.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), diagramPreviewRadius - 1, diagramPreviewRadius - 1);
    painter.setClipPath(inside);
    painter.drawImage(QRectF(1, 1, m_picture.width() / m_picture.devicePixelRatio(), m_picture.height() / m_picture.devicePixelRatio()),
                      m_picture);
}

void DiagramPreview::showEvent(QShowEvent*)
{
    m_later->schedule();
}

void DiagramPreview::resizeEvent(QResizeEvent*)
{
    m_later->schedule();
}

void DiagramPreview::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        m_later->schedule();
}

void DiagramPreview::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
