#include "SidebarGoalRow.h"

#include <TarvoZezuzoz/Components/ProgressRing.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

SidebarGoalRow::SidebarGoalRow(const Goal& goal, SidebarGoalDrops& drops, std::function<bool(const QByteArray&)> perform, QWidget* parent)
    : SidebarGoalDropRow(goal.id, drops, std::move(perform), parent), m_goal(goal),
      m_ring(new ProgressRing(0, ThemeColor::of(goal.color), 14, this))
{
    setObjectName(QStringLiteral("sidebar.goal.") + QString::fromStdString(goal.id));
    QFont countFont = Theme::font(11);
    m_count = new ThemedLabel(QStringLiteral("0/0"), Theme::textMuted, countFont, this);
    m_count->setObjectName(QStringLiteral("count"));
    m_name = ThemedLabel::elided(QString::fromStdString(goal.name), foreground(false), Theme::uiFont(), this, QStringLiteral("name"));
    m_ring->setFixedWidth(16);
    content()->addWidget(m_ring);
    content()->addWidget(m_name, 1);
    content()->addWidget(m_count);
}

void SidebarGoalRow::showGoal(const Goal& goal, bool followed)
{
    if (goal.name != m_goal.name)
        m_name->setText(QString::fromStdString(goal.name));
    if (!(goal.color == m_goal.color))
        m_ring->setColor(ThemeColor::of(goal.color));
    m_goal = goal;
    if (followed == !graphicsEffect())
        return;
    if (followed) {
        setGraphicsEffect(nullptr);
        return;
    }
    auto* faded = new QGraphicsOpacityEffect(this);
    faded->setOpacity(0.6);
    setGraphicsEffect(faded);
}

void SidebarGoalRow::showStats(std::int64_t merged, std::int64_t total)
{
    const double progress = double(merged) / double(std::max<std::int64_t>(total, 1));
    if (m_ring->progress() != progress)
        m_ring->setProgress(progress);
    const QString text = QString::number(merged) + QLatin1Char('/') + QString::number(total);
    if (m_count->text() != text)
        m_count->setText(text);
}

QMimeData* SidebarGoalRow::dragData() const
{
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(SidebarRules::goalDragType), SidebarRules::goalDragPayload(m_goal.id));
    return data;
}

void SidebarGoalRow::mousePressEvent(QMouseEvent* event)
{
    m_mayDrag = event->button() == Qt::LeftButton;
    m_pressAt = event->position().toPoint();
    SidebarGoalDropRow::mousePressEvent(event);
}

void SidebarGoalRow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_mayDrag || (event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    m_mayDrag = false;
    startDrag();
}

void SidebarGoalRow::contextMenuEvent(QContextMenuEvent* event)
{
    emit menuRequested(event->globalPos());
}

void SidebarGoalRow::startDrag()
{
    drops().startDrag();
    auto* drag = new QDrag(this);
    drag->setMimeData(dragData());
    // The preview is the row itself, 200 pixels wide.
    const QSize previewSize(200, height());
    QPixmap preview(previewSize * devicePixelRatioF());
    preview.setDevicePixelRatio(devicePixelRatioF());
    preview.fill(Qt::transparent);
    render(&preview, QPoint(), QRegion(QRect(QPoint(), previewSize)));
    drag->setPixmap(preview);
    drag->setHotSpot(m_pressAt);
    drag->exec(Qt::MoveAction);
    drops().endDrag();
}
