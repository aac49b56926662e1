#include "ConnectionBanner.h"

#include <TarvoZezuzoz/Views/Shared/ShellCommands.h>
#include <TarvoZezuzoz/Components/ClientFollow.h>
#include <TarvoZezuzoz/Views/Shared/ShellChanges.h>
#include <TarvoZezuzoz/Views/Shared/WorkspaceLayers.h>

#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/Spring.h>
#include <TarvoZezuzoz/Platform/Transition.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/Sheets.h>

#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTimer>

using namespace SymbolLiterals;

namespace {

constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 5;
constexpr int spacing = 6;
constexpr double symbolSize = 12;
// The platform's smallest indeterminate spinner.
constexpr double spinnerSize = 10;
constexpr int dropMilliseconds = 250;
// A change of what the pill says, and its going, move on this spring.
constexpr Spring kindSpring{0.25, 0.85};

// The shadow under the pill: black at 12 %, blurred over 6 pixels, 2 pixels down.
constexpr double shadowOpacity = 0.12;
constexpr double shadowRadius = 6;
constexpr double shadowDrop = 2;

// A soft shadow under the capsule, drawn as rings of fading black below it.
void paintShadow(QPainter& painter, const QPainterPath& capsule)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    const int steps = int(shadowRadius);
    for (int step = steps; step >= 1; --step) {
        const double spread = step;
        QPainterPath ring;
        const QRectF box = capsule.boundingRect().adjusted(-spread, -spread, spread, spread).translated(0, shadowDrop);
        ring.addRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, float(shadowOpacity / steps * (1.0 - (spread - 1) / steps))));
        painter.drawPath(ring);
    }
    painter.restore();
}

} // namespace

ConnectionBanner::ConnectionBanner(ShellCommands& commands, WallClock now, QWidget* parent)
    : QAbstractButton(parent), m_commands(commands), m_state(commands.state()), m_now(std::move(now)),
      m_refresh(followShellChanges(commands.state(), this, [this] { evaluate(); })), m_tick(new QTimer(this)),
      m_spinner(new Spinner(spinnerSize, this)), m_drop(new QPropertyAnimation(this, "pos", this))
{
    setObjectName(QStringLiteral("connection.banner"));
    setCursor(Qt::PointingHandCursor);
    setFont(Theme::font(12));
    m_tick->setInterval(tick);
    connect(m_tick, &QTimer::timeout, this, &ConnectionBanner::evaluate);
    connect(this, &QAbstractButton::clicked, this, [this] {
        m_commands.closeFocus();
        // A refused sign-in is only mended by signing in again.
        if (m_kind == Kind::signInNeeded)
            return m_state.sheets().signInAgain();
        m_state.setDestination(Destination(Destination::Kind::machines));
    });
    m_spinner->hide();
    m_drop->setEasingCurve(QEasingCurve::OutCubic);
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
    if (status.phase == LiveConnection::Phase::signInNeeded)
        return Kind::signInNeeded;
    if (status.phase == LiveConnection::Phase::reconnecting && since && now - *since >= offlineAfter)
        return Kind::offline;
    return std::nullopt;
}

QString ConnectionBanner::reason(const LiveConnection::Status& status)
{
    if (status.phase == LiveConnection::Phase::reconnecting)
        return QString::fromStdString(status.reason) + QStringLiteral(" (attempt ") + QString::number(status.attempt)
            + QStringLiteral("). Actions aren't sent while offline.");
    if (status.phase == LiveConnection::Phase::signInNeeded)
        return QString::fromStdString(status.reason) + QStringLiteral(" Click to sign in again.");
    return QStringLiteral("This factory is newer than the app. Update Tarvo Zezuzoz to keep working.");
}

// Only a reconnecting link turns into the offline pill as time passes; any other change arrives as
// a change of the client, so the tick runs only while a signed-in client reconnects.
void ConnectionBanner::followTime(const ZezuzozRecords& factory)
{
    const bool waiting = factory.isSignedIn() && factory.status().phase == LiveConnection::Phase::reconnecting;
    if (!waiting)
        m_tick->stop();
    else if (!m_tick->isActive())
        m_tick->start();
}

bool ConnectionBanner::ticking() const
{
    return m_tick->isActive();
}

void ConnectionBanner::evaluate()
{
    const ZezuzozRecords& factory = m_state.factory();
    const std::optional<Kind> kind = kindAt(factory.isSignedIn(), factory.status(), factory.reconnectingSince(), m_now());
    const bool changed = kind != m_kind;
    // What the pill said goes as it drew: back up past the top edge, fading, when the trouble ends,
    // and fading under the new pill when the trouble changes.
    const bool changesShown = changed && isVisible();
    if (changesShown && !kind)
        Transitions::leave(*this, Transition{1, Transition::Anchor::centre, {0, -1}, kindSpring, kindSpring});
    else if (changesShown)
        Transitions::leave(*this, Transition::fade(kindSpring), objectName() + QStringLiteral(".was"));
    m_kind = kind;
    followTime(factory);
    if (kind)
        setToolTip(reason(factory.status()));
    setAccessibleName(label());
    const bool entering = kind && !isVisible();
    setVisible(kind.has_value());
    m_spinner->setVisible(kind == Kind::offline);
    if (kind) {
        resize(sizeHint());
        // The spinner ends the row, after the muted words.
        const QRectF inner = pillRect();
        m_spinner->move(int(inner.right() - horizontalPadding - spinnerSize), int(inner.center().y() - spinnerSize / 2));
        place(entering);
        raise();
        if (changesShown)
            Transitions::enter(*this, Transition::fade(kindSpring));
    }
    update();
    if (changed)
        emit kindChanged();
}

// The pill moves in from the top edge, fading in, when it comes; afterwards it stays centred at the top.
void ConnectionBanner::place(bool entering)
{
    if (!parentWidget())
        return;
    const QPoint settled((parentWidget()->width() - width()) / 2, topInset - shadowMargin);
    const int duration = Motion::shared().duration(dropMilliseconds);
    if (entering && duration > 0) {
        m_drop->stop();
        m_drop->setDuration(duration);
        m_drop->setStartValue(QPoint(settled.x(), -height()));
        m_drop->setEndValue(settled);
        move(settled.x(), -height());
        m_drop->start();
        WorkspaceMotion::fadeIn(*this, duration);
        return;
    }
    if (m_drop->state() == QAbstractAnimation::Running)
        m_drop->setEndValue(settled);
    else
        move(settled);
}

QRectF ConnectionBanner::pillRect() const
{
    return QRectF(rect()).adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin);
}

QString ConnectionBanner::label() const
{
    if (!m_kind)
        return {};
    switch (*m_kind) {
    case Kind::offline: return QStringLiteral("Offline");
    case Kind::updateNeeded: return QStringLiteral("Update needed");
    case Kind::signInNeeded: return QStringLiteral("Sign in again");
    }
    return {};
}

QSize ConnectionBanner::sizeHint() const
{
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    int width = 2 * horizontalPadding + int(symbolSize) + spacing + QFontMetrics(bold).horizontalAdvance(label());
    if (m_kind == Kind::offline)
        width += spacing + fontMetrics().horizontalAdvance(QStringLiteral("·")) + spacing
            + fontMetrics().horizontalAdvance(QStringLiteral("Reconnecting…")) + spacing + int(spinnerSize);
    return {width + 2 * shadowMargin, fontMetrics().height() + 2 * verticalPadding + 2 * shadowMargin};
}

void ConnectionBanner::paintEvent(QPaintEvent*)
{
    if (!m_kind)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColor tint = *m_kind == Kind::offline ? Theme::State::awaitingApproval : Theme::State::cancelled;
    const QRectF pill = pillRect().adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath capsule;
    capsule.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    paintShadow(painter, capsule);
    painter.fillPath(capsule, Theme::editorBG.in(*this));
    QColor edge = tint.in(*this);
    edge.setAlphaF(0.35f);
    painter.setPen(QPen(edge, 0.5));
    painter.drawPath(capsule);

    const Symbol symbol = *m_kind == Kind::offline        ? "wifi.slash"_symbol
                          : *m_kind == Kind::signInNeeded ? "person"_symbol
                                                          : "arrow.down.app"_symbol;
    const QRectF inner = pillRect();
    double x = inner.left() + horizontalPadding;
    const QPixmap glyph = Icons::pixmap(symbol, tint.in(*this), symbolSize, devicePixelRatioF());
    painter.drawPixmap(QRectF(x, inner.center().y() - symbolSize / 2, symbolSize, symbolSize), glyph, QRectF(glyph.rect()));
    x += symbolSize + spacing;
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    painter.setFont(bold);
    painter.setPen(tint.in(*this));
    const int labelWidth = QFontMetrics(bold).horizontalAdvance(label());
    painter.drawText(QRectF(x, inner.top(), labelWidth, inner.height()), Qt::AlignVCenter, label());
    if (*m_kind != Kind::offline)
        return;
    x += labelWidth + spacing;
    painter.setFont(font());
    painter.setPen(Theme::textMuted.in(*this));
    for (const QString& word : {QStringLiteral("·"), QStringLiteral("Reconnecting…")}) {
        const int wordWidth = fontMetrics().horizontalAdvance(word);
        painter.drawText(QRectF(x, inner.top(), wordWidth, inner.height()), Qt::AlignVCenter, word);
        x += wordWidth + spacing;
    }
}
