#include "LiveStrip.h"

#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Steering/ChangeRequestRules.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

LiveStrip::LiveStrip(const ZezuzozTask& task, QWidget* parent)
    : QWidget(parent)
    , m_title(new ThemedLabel({}, Theme::text, Theme::font(12, QFont::Medium), this))
    , m_log(new ThemedLabel({}, Theme::textMuted, Theme::font(11), this))
{
    setObjectName(QStringLiteral("LiveStrip"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(10, 10, 10, 10);
    line->setSpacing(9);
    line->addWidget(new Spinner(14, this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title->setObjectName(QStringLiteral("liveStrip.title"));
    m_log->setObjectName(QStringLiteral("taskPage.liveLog"));
    QFont mono = m_log->font();
    mono.setFamily(QStringLiteral("monospace"));
    m_log->setFont(mono);
    m_log->setMinimumWidth(0);
    m_log->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_title);
    texts->addWidget(m_log);
    line->addLayout(texts, 1);
    bind(task);
}

void LiveStrip::bind(const ZezuzozTask& task)
{
    m_title->setText(QString::fromStdString(ChangeRequestRules::liveStripTitle(task)));
    const QString log = QString::fromStdString(task.liveLog.value_or(""));
    m_log->setVisible(!log.isEmpty());
    m_log->setToolTip(log);
    m_log->setText(log);
    if (m_state != int(task.state)) {
        m_state = int(task.state);
        update();
    }
}

void LiveStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = Theme::State::of(TaskState(m_state)).in(*this);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    tint.setAlphaF(0.08F);
    painter.fillPath(shape, tint);
    tint.setAlphaF(0.22F);
    painter.setPen(QPen(tint, 1));
    painter.drawPath(shape);
}
