#include "WorkspaceSwitcher.h"

#include "FactoryShownChanges.h"
#include "ZezuzozMenu.h"

#include <TarvoZezuzoz/Models/ZezuzozSwitching.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>

#include <QPainter>
#include <QPainterPath>

using namespace SymbolLiterals;

namespace {

constexpr int padding = 8;
constexpr int chevronGap = 5;
constexpr double chevronSize = 9;

QFont nameFont()
{
    return Theme::font(15, QFont::DemiBold);
}

QString shownName(const AppState& state)
{
    const ZezuzozRecords& client = state.factory();
    return QString::fromStdString(ZezuzozSwitching::zezuzozName(client.isSignedIn(), client.displayName(), client.orgName()));
}

} // namespace

WorkspaceSwitcher::WorkspaceSwitcher(AppState& state, QWidget* parent)
    : QAbstractButton(parent), m_state(state), m_follower(followFactoryShown(
                                                   state.factory(), [this] { refresh(); }, this))
{
    setObjectName(QStringLiteral("WorkspaceSwitcher"));
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(switcherHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &WorkspaceSwitcher::openMenu);
    refresh();
}

QSize WorkspaceSwitcher::sizeHint() const
{
    const int nameWidth = QFontMetrics(nameFont()).horizontalAdvance(text());
    return {padding + nameWidth + chevronGap + int(chevronSize) + padding, switcherHeight};
}

QSize WorkspaceSwitcher::minimumSizeHint() const
{
    return {padding * 2 + chevronGap + int(chevronSize) + 24, switcherHeight};
}

void WorkspaceSwitcher::flush()
{
    m_follower->flush();
}

void WorkspaceSwitcher::refresh()
{
    setText(shownName(m_state));
    setToolTip(text());
    updateGeometry();
    update();
}

void WorkspaceSwitcher::openMenu()
{
    if (m_menu)
        m_menu->close();
    auto* menu = new ZezuzozMenu(m_state, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu = menu;
    menu->popup(mapToGlobal(QPoint(0, switcherHeight)));
}

void WorkspaceSwitcher::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void WorkspaceSwitcher::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void WorkspaceSwitcher::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hovering) {
        QPainterPath face;
        face.addRoundedRect(QRectF(rect()), 7, 7);
        painter.fillPath(face, Theme::fillSelected.in(*this));
    }
    const QFont font = nameFont();
    const QFontMetrics metrics(font);
    const int room = width() - 2 * padding - chevronGap - int(chevronSize);
    const QString name = metrics.elidedText(text(), Qt::ElideRight, std::max(0, room));
    painter.setFont(font);
    painter.setPen(Theme::text.in(*this));
    const QRect nameBox(padding, 0, metrics.horizontalAdvance(name), switcherHeight);
    painter.drawText(nameBox, Qt::AlignVCenter | Qt::AlignLeft, name);
    const QPixmap chevron = Icons::pixmap("chevron.down"_symbol, Theme::textMuted.in(*this), chevronSize, devicePixelRatioF());
    painter.drawPixmap(QPointF(nameBox.right() + 1 + chevronGap, (switcherHeight - chevronSize) / 2), chevron);
}
