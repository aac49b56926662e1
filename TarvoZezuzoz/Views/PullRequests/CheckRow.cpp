#include "CheckRow.h"

#include <TarvoZezuzoz/Views/Shared/GitHubMarks.h>

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/AppStyle.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

using namespace SymbolLiterals;

namespace {

// The check's glyph on a disc of its state's colour.
class CheckDisc final : public QWidget {
public:
    CheckDisc(CICheck::Status status, QWidget* parent) : QWidget(parent), m_color(GitHubMarks::checkColor(status))
    {
        setFixedSize(18, 18);
        auto* center = new QHBoxLayout(this);
        center->setContentsMargins(0, 0, 0, 0);
        center->addWidget(GitHubMarks::checkIcon(status, this), 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_color.in(*this);
        fill.setAlphaF(0.14F);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(rect());
    }

private:
    ThemeColor m_color;
};

} // namespace

CheckRow::CheckRow(const CICheck& check, const QString& statusText, std::function<void()> openLog, std::function<void(QMenu&)> fillMenu,
                   QWidget* parent)
    : QWidget(parent), m_openLog(std::move(openLog)), m_fillMenu(std::move(fillMenu)), m_menuButton(new QToolButton(this))
{
    setObjectName(QStringLiteral("CheckRow"));
    setFixedHeight(rowHeight);
    setAttribute(Qt::WA_Hover);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(8, 0, 8, 0);
    line->setSpacing(8);
    line->addWidget(new CheckDisc(check.status, this));
    // In a narrow column the name gives way, so the status it is checked for reads whole.
    auto* name = ThemedLabel::elided(QString::fromStdString(check.name), Theme::text, Theme::font(12, QFont::Medium), this, QStringLiteral("check.name"));
    name->setTextFormat(Qt::PlainText);
    line->addWidget(name);
    if (check.required)
        line->addWidget(new OutlinePill(tr("Required"), this));
    line->addStretch(1);
    line->addSpacing(4);
    auto* status = new ThemedLabel(statusText, check.status == CICheck::Status::failed ? GitHubMarks::checkColor(check.status) : Theme::textFaint,
                                   Theme::font(11), this);
    status->setObjectName(QStringLiteral("check.status"));
    status->setTextFormat(Qt::PlainText);
    line->addWidget(status);
    m_menuButton->setObjectName(QStringLiteral("check.menu"));
    m_menuButton->setAutoRaise(true);
    m_menuButton->setFixedSize(18, 18);
    m_menuButton->setIcon(Icons::icon("ellipsis"_symbol, Theme::textFaint, 12));
    m_menuButton->setToolTip(tr("Log, re-run or open %1 on GitHub").arg(QString::fromStdString(check.name)));
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setProperty(AppStyle::hidesMenuArrow, true);
    auto* menu = new QMenu(m_menuButton);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        m_fillMenu(*menu);
    });
    m_menuButton->setMenu(menu);
    line->addWidget(m_menuButton);
}

void CheckRow::paintEvent(QPaintEvent*)
{
    if (!m_hovering)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(3, 0, -3, 0), 6, 6);
    painter.fillPath(shape, Theme::fill.in(*this));
}

void CheckRow::mouseDoubleClickEvent(QMouseEvent*)
{
    m_openLog();
}

void CheckRow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    m_fillMenu(menu);
    menu.exec(event->globalPos());
}

void CheckRow::enterEvent(QEnterEvent*)
{
    setHovering(true);
}

void CheckRow::leaveEvent(QEvent*)
{
    setHovering(false);
}

void CheckRow::setHovering(bool hovering)
{
    m_hovering = hovering;
    m_menuButton->setIcon(Icons::icon("ellipsis"_symbol, (hovering ? Theme::textMuted : Theme::textFaint), 12));
    update();
}

OutlinePill::OutlinePill(QString text, QWidget* parent) : QWidget(parent), m_text(std::move(text))
{
    setObjectName(QStringLiteral("OutlinePill"));
    setFixedHeight(15);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize OutlinePill::sizeHint() const
{
    return {QFontMetrics(Theme::font(9.5, QFont::DemiBold)).horizontalAdvance(m_text) + 10, 15};
}

void OutlinePill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::stroke.in(*this), 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    painter.setFont(Theme::font(9.5, QFont::DemiBold));
    painter.setPen(Theme::textMuted.in(*this));
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
