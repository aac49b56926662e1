#include "ConnectionPill.h"

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/Updater.h>
#include <TarvoZezuzoz/Views/Sessions/NativePanel.h>

#include <TarvoKit/Client/ZezuzozAPI.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

constexpr double connectionPillFontSize = 11.5;
constexpr int connectionPillHeight = 24;
constexpr int connectionPillPadding = 9;
constexpr int connectionPillDot = 6;
constexpr int connectionPillGap = 5;
constexpr double connectionPillFillOpacity = 0.12;

constexpr double connectionBannerRadius = 10;
constexpr int connectionBannerPadding = 14;
constexpr double connectionBannerFillOpacity = 0.08;
constexpr double connectionBannerBorderOpacity = 0.3;

QFont connectionPillFont()
{
    return Theme::font(connectionPillFontSize, QFont::Medium);
}

// The factory's host as its address writes it, percent-encoding kept; none without one.
std::optional<std::string> connectionFactoryHost(const ZezuzozRecords& factory)
{
    const std::optional<boost::urls::url> server = factory.server();
    if (!server)
        return std::nullopt;
    return std::string(server->encoded_host());
}

} // namespace

ConnectionPill::ConnectionPill(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("connectionPill"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&m_state.factory(), &ZezuzozRecords::statusChanged, this, &ConnectionPill::refresh);
    connect(&m_state.factory(), &ZezuzozRecords::factoryChanged, this, &ConnectionPill::refresh);
    refresh();
}

QString ConnectionPill::text() const
{
    return QString::fromStdString(m_shown.text);
}

ThemeColor ConnectionPill::colorOf(ConnectionPillRules::Tone tone)
{
    using Tone = ConnectionPillRules::Tone;
    switch (tone) {
    case Tone::faint: return Theme::textFaint;
    case Tone::muted: return Theme::textMuted;
    case Tone::live: return Theme::State::merged;
    case Tone::warning: return Theme::State::awaitingApproval;
    case Tone::failed: return Theme::State::cancelled;
    }
    return Theme::textFaint;
}

ThemeColor ConnectionPill::color() const
{
    return colorOf(m_shown.tone);
}

void ConnectionPill::refresh()
{
    const ZezuzozRecords& factory = m_state.factory();
    ConnectionPillRules::Pill shown = ConnectionPillRules::pill(factory.status(), connectionFactoryHost(factory));
    if (shown == m_shown && !m_shown.text.empty())
        return;
    m_shown = std::move(shown);
    setToolTip(text());
    setAccessibleName(text());
    updateGeometry();
    update();
}

QSize ConnectionPill::sizeHint() const
{
    const int textWidth = QFontMetrics(connectionPillFont()).horizontalAdvance(text());
    return {connectionPillPadding + connectionPillDot + connectionPillGap + textWidth + connectionPillPadding, connectionPillHeight};
}

void ConnectionPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule(0, (height() - connectionPillHeight) / 2.0, width(), connectionPillHeight);
    QPainterPath shape;
    shape.addRoundedRect(capsule, connectionPillHeight / 2.0, connectionPillHeight / 2.0);
    painter.fillPath(shape, NativePanel::faded(color(), *this, connectionPillFillOpacity));
    const QColor ink = color().in(*this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawEllipse(QRectF(connectionPillPadding, capsule.center().y() - connectionPillDot / 2.0, connectionPillDot, connectionPillDot));
    painter.setPen(ink);
    painter.setFont(connectionPillFont());
    const QRectF textArea(connectionPillPadding + connectionPillDot + connectionPillGap, capsule.top(), width() - connectionPillPadding * 2 - connectionPillDot - connectionPillGap, connectionPillHeight);
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

TooNewBanner::TooNewBanner(AppState& state, QWidget* parent)
    : QWidget(parent), openUrl([&state](const QUrl& url) { state.operations().openInBrowser(url); }), m_state(state)
{
    setObjectName(QStringLiteral("tooNewBanner"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(connectionBannerPadding, connectionBannerPadding, connectionBannerPadding, connectionBannerPadding);
    row->setSpacing(12);
    row->addWidget(new SymbolView("arrow.down.app"_symbol, Theme::State::awaitingApproval, 18, this), 0, Qt::AlignVCenter);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    auto* headline = ThemedLabel::wrapped(QString::fromUtf8(ZezuzozAPI::tooNewMessage.data(), qsizetype(ZezuzozAPI::tooNewMessage.size())),
                                          Theme::text, Theme::font(13, QFont::DemiBold), this, QStringLiteral("tooNewBanner.message"));
    words->addWidget(headline);
    auto* detail = ThemedLabel::wrapped(QString::fromUtf8(explanation), Theme::textMuted, Theme::font(12), this, QStringLiteral("tooNewBanner.detail"));
    words->addWidget(detail);
    row->addLayout(words, 1);
    row->addSpacing(8);
    m_check = new PrimaryButton(QStringLiteral("Check for Updates"), "arrow.down.circle"_symbol, this);
    m_check->setObjectName(QStringLiteral("tooNewBanner.check"));
    row->addWidget(m_check, 0, Qt::AlignVCenter);
    connect(m_check, &QAbstractButton::clicked, this, &TooNewBanner::check);
    connect(&m_state.updater(), &Updater::changed, this, &TooNewBanner::refresh);
    connect(&m_state.updater(), &Updater::phaseChanged, this, &TooNewBanner::refresh);
    refresh();
}

// No update framework runs here: the scripted update stands in for one where it is set up.
ConnectionPillRules::CheckButton TooNewBanner::button() const
{
    return ConnectionPillRules::checkButton(Updater::isDemo(), m_state.updater().canCheckNow());
}

void TooNewBanner::refresh()
{
    m_check->setEnabled(button().enabled);
}

void TooNewBanner::check()
{
    const ConnectionPillRules::CheckButton shown = button();
    if (!shown.enabled)
        return;
    switch (shown.action) {
    case ConnectionPillRules::CheckAction::startDemo: m_state.updater().startDemo(); return;
    case ConnectionPillRules::CheckAction::openWebSite: openUrl(QUrl(QString::fromLatin1(webSite))); return;
    }
}

void TooNewBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(inner, connectionBannerRadius, connectionBannerRadius);
    painter.fillPath(shape, NativePanel::faded(Theme::State::awaitingApproval, *this, connectionBannerFillOpacity));
    painter.setPen(QPen(NativePanel::faded(Theme::State::awaitingApproval, *this, connectionBannerBorderOpacity), 1));
    painter.drawPath(shape);
}
