#include "HeadlessBanner.h"

#include <TarvoZezuzoz/Components/SoftShadow.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/TarvoIcon.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace {

constexpr int iconSide = 32;
constexpr int cornerRadius = 14;
constexpr int inset = 12;
constexpr SoftShadow shadow{0.18, 28, 6};
// The shadow falls further below the card than the margin: the banner keeps room for all of it, so
// the card still sits a margin from the corner and its shadow is not cut off.
const int below = std::max(HeadlessBanner::margin, qCeil(shadow.blur / 2 + shadow.drop));

// The text wrapped at `width`, kept to two lines: the second ends with an ellipsis when more follows.
QString twoLines(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return text;
    }
    first.setLineWidth(width);
    const int rest = first.textStart() + first.textLength();
    layout.endLayout();
    if (rest >= text.size())
        return text;
    QString shown = text.left(rest).trimmed();
    shown += QLatin1Char('\n');
    shown += QFontMetrics(font).elidedText(text.mid(rest).trimmed(), Qt::ElideRight, width);
    return shown;
}

} // namespace

HeadlessBanner::HeadlessBanner(HeadlessNotifier& notifier, QWidget& workspace) : QWidget(&workspace), m_notifier(notifier)
{
    setObjectName(QStringLiteral("HeadlessBanner"));
    setCursor(Qt::PointingHandCursor);
    setFixedWidth(cardWidth + 2 * margin);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(margin + inset, margin + inset, margin + inset, below + inset);
    row->setSpacing(10);
    auto* icon = new QLabel(this);
    QPixmap mark = QPixmap::fromImage(TarvoIcon::dockImage().scaled(iconSide * 2, iconSide * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    mark.setDevicePixelRatio(2);
    icon->setPixmap(mark);
    icon->setFixedSize(iconSide, iconSide);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    m_title = ThemedLabel::line(
        QString(), Theme::text, Theme::font(13, QFont::DemiBold), this, QStringLiteral("headlessBanner.title"));
    m_subtitle = ThemedLabel::line(
        QString(), Theme::text, Theme::font(12, QFont::Medium), this, QStringLiteral("headlessBanner.subtitle"));
    m_body = ThemedLabel::line(QString(), Theme::text, Theme::font(12), this, QStringLiteral("headlessBanner.body"));
    for (QLabel* label : {m_title, m_subtitle, m_body})
        lines->addWidget(label);
    row->addLayout(lines, 1);
    workspace.installEventFilter(this);
    connect(&notifier, &HeadlessNotifier::bannerChanged, this, &HeadlessBanner::showBanner);
    showBanner();
}

QRect HeadlessBanner::card() const
{
    return rect().adjusted(margin, margin, -margin, -below);
}

void HeadlessBanner::showBanner()
{
    const std::optional<NotificationBanner>& banner = m_notifier.headlessBanner();
    setVisible(banner.has_value());
    if (!banner)
        return;
    m_title->setText(QString::fromStdString(banner->title));
    m_subtitle->setText(QString::fromStdString(banner->subtitle));
    m_subtitle->setVisible(!banner->subtitle.empty());
    const QString body = QString::fromStdString(banner->body);
    m_body->setText(twoLines(body, m_body->font(), cardWidth - 2 * inset - iconSide - 10));
    m_body->setToolTip(body);
    place();
    raise();
}

void HeadlessBanner::place()
{
    // The labels' new texts reach the layout before it sizes the card to them.
    layout()->activate();
    adjustSize();
    if (QWidget* workspace = parentWidget())
        move(workspace->width() - width(), 0);
}

bool HeadlessBanner::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void HeadlessBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape(card());
    shadow.paint(painter, shape, cornerRadius);
    QPainterPath outline;
    outline.addRoundedRect(shape, cornerRadius, cornerRadius);
    painter.fillPath(outline, Theme::cardBG.in(*this));
    painter.setPen(QPen(Theme::stroke.in(*this), 1));
    painter.drawPath(outline);
}

// The card takes the press, so the release that clicks it comes back here.
void HeadlessBanner::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void HeadlessBanner::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && card().contains(event->position().toPoint()))
        m_notifier.clickBanner();
}
