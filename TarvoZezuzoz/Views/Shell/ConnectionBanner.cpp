#include "ConnectionBanner.h"

#include "ShellCommands.h"
#include "ShellRefresh.h"

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

using namespace SymbolLiterals;

namespace {

constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 5;
constexpr int spacing = 6;
constexpr double symbolSize = 12;

QString offlineTail()
{
    return QStringLiteral("· Reconnecting…");
}

} // namespace

ConnectionBanner::ConnectionBanner(ShellCommands& commands, WallClock now, QWidget* parent)
    : QAbstractButton(parent), m_commands(commands), m_state(commands.state()), m_now(std::move(now)),
      m_refresh(new ShellRefresh(commands.state(), [this] { evaluate(); }, this)), m_tick(new QTimer(this))
{
    setObjectName(QStringLiteral("connection.banner"));
    setCursor(Qt::PointingHandCursor);
    setFont(Theme::font(12));
    m_tick->setInterval(tick);
    connect(m_tick, &QTimer::timeout, this, &ConnectionBanner::evaluate);
    m_tick->start();
    connect(this, &QAbstractButton::clicked, this, [this] {
        m_commands.closeFocus();
        m_state.setDestination(Destination(Destination::Kind::machines));
    });
    hide();
    evaluate();
}

std::optional<ConnectionBanner::Kind> ConnectionBanner::kindAt(bool signedIn, const LiveConnection::Status& status,
                                                               std::optional<std::chrono::system_clock::time_point> since,
                                                               std::chrono::system_clock::time_point now)
{
    if (!signedIn)
        return std::nullopt;
    if (status.phase == LiveConnection::Phase::tooNew)
        return Kind::updateNeeded;
    if (status.phase == LiveConnection::Phase::reconnecting && since && now - *since >= offlineAfter)
        return Kind::offline;
    return std::nullopt;
}

QString ConnectionBanner::reason(const LiveConnection::Status& status)
{
    if (status.phase == LiveConnection::Phase::reconnecting)
        return QString::fromStdString(status.reason) + QStringLiteral(" (attempt ") + QString::number(status.attempt)
            + QStringLiteral("). Actions aren't sent while offline.");
    return QStringLiteral("This factory is newer than the app. Update Tarvo Zezuzoz to keep working.");
}

void ConnectionBanner::evaluate()
{
    const ZezuzozClient* client = m_state.client();
    std::optional<Kind> kind;
    if (client)
        kind = kindAt(client->isSignedIn(), client->status(), client->reconnectingSince(), m_now());
    const bool changed = kind != m_kind;
    m_kind = kind;
    if (client && kind)
        setToolTip(reason(client->status()));
    setAccessibleName(label());
    setVisible(kind.has_value());
    if (kind) {
        resize(sizeHint());
        if (parentWidget())
            move((parentWidget()->width() - width()) / 2, topInset);
        raise();
    }
    update();
    if (changed)
        emit kindChanged();
}

QString ConnectionBanner::label() const
{
    if (!m_kind)
        return {};
    return *m_kind == Kind::offline ? QStringLiteral("Offline") : QStringLiteral("Update needed");
}

QSize ConnectionBanner::sizeHint() const
{
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    int width = 2 * horizontalPadding + int(symbolSize) + spacing + QFontMetrics(bold).horizontalAdvance(label());
    if (m_kind == Kind::offline)
        width += spacing + fontMetrics().horizontalAdvance(offlineTail());
    return {width, fontMetrics().height() + 2 * verticalPadding};
}

void ConnectionBanner::paintEvent(QPaintEvent*)
{
    if (!m_kind)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColor tint = *m_kind == Kind::offline ? Theme::State::awaitingApproval : Theme::State::cancelled;
    const QRectF pill = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath capsule;
    capsule.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.fillPath(capsule, Theme::editorBG.in(*this));
    QColor edge = tint.in(*this);
    edge.setAlphaF(0.35f);
    painter.setPen(QPen(edge, 0.5));
    painter.drawPath(capsule);

    const Symbol symbol = *m_kind == Kind::offline ? "wifi.slash"_symbol : "exclamationmark.triangle.fill"_symbol;
    double x = horizontalPadding;
    const QPixmap glyph = Icons::pixmap(symbol, tint.in(*this), symbolSize, devicePixelRatioF());
    painter.drawPixmap(QRectF(x, (height() - symbolSize) / 2, symbolSize, symbolSize), glyph, QRectF(glyph.rect()));
    x += symbolSize + spacing;
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    painter.setFont(bold);
    painter.setPen(tint.in(*this));
    const int labelWidth = QFontMetrics(bold).horizontalAdvance(label());
    painter.drawText(QRectF(x, 0, labelWidth, height()), Qt::AlignVCenter, label());
    if (*m_kind != Kind::offline)
        return;
    x += labelWidth + spacing;
    painter.setFont(font());
    painter.setPen(Theme::textMuted.in(*this));
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter, offlineTail());
}
