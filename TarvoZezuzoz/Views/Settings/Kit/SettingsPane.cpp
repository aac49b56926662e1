#include <TarvoZezuzoz/Views/Settings/Kit/SettingsPane.h>

#include <TarvoZezuzoz/Components/BottomAnchor.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsKit.h>

#include <QPainter>
#include <QVBoxLayout>

SettingsPane::SettingsPane(const QString& title, const std::optional<QString>& subtitle, QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("settings.pane"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("settings.pane.content"));
    viewport()->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(36, 28, 36, 36);
    column->setSpacing(28);
    m_title = new SettingsTitle(title, subtitle, content);
    column->addWidget(m_title);
    m_body = new QVBoxLayout;
    m_body->setSpacing(28);
    column->addLayout(m_body);
    column->addStretch(1);
    setWidget(content);
    // The scroll area fills its widget with the window colour; the pane's own colour, painted
    // under it, is what shows.
    content->setAutoFillBackground(false);
}

void SettingsPane::setAccessory(QWidget* accessory)
{
    m_title->setAccessory(accessory);
}

void SettingsPane::add(QWidget* item)
{
    m_body->addWidget(item);
}

void SettingsPane::startAtBottom()
{
    BottomAnchor::attach(*this);
}

void SettingsPane::paintEvent(QPaintEvent* event)
{
    QPainter(viewport()).fillRect(viewport()->rect(), SettingsKit::paneBG.in(*this));
    QScrollArea::paintEvent(event);
}
