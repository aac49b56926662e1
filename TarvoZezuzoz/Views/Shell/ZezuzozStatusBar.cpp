#include "ZezuzozStatusBar.h"

#include <TarvoZezuzoz/Components/ChromeButton.h>
#include <TarvoZezuzoz/Views/Shared/ShellCommands.h>
#include <TarvoZezuzoz/Components/ClientFollow.h>
#include <TarvoZezuzoz/Views/Shared/ShellChanges.h>

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/UsageSummary.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/WindowLayout.h>

#include <QHBoxLayout>
#include <QPainter>

#include <string>
#include <vector>

using namespace SymbolLiterals;

namespace {

using Phase = LiveConnection::Phase;

constexpr int statusDotSide = 6;

// The connection dot, and after it the host when there is one.
class ConnectionFace final : public QAbstractButton {
public:
    ConnectionFace(ThemeColor dot, QString host, QWidget* parent) : QAbstractButton(parent), m_dot(dot)
    {
        setText(std::move(host));
        setFont(Theme::font(12));
    }

    QSize sizeHint() const override
    {
        const int textWidth = text().isEmpty() ? 0 : 5 + fontMetrics().horizontalAdvance(text());
        return {statusDotSide + textWidth, ZezuzozStatusBar::barHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_dot.in(*this));
        painter.drawEllipse(QRectF(0, (height() - statusDotSide) / 2.0, statusDotSide, statusDotSide));
        if (text().isEmpty())
            return;
        painter.setPen(Theme::textMuted.in(*this));
        painter.drawText(QRect(statusDotSide + 5, 0, width() - statusDotSide - 5, height()),
                         Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    ThemeColor m_dot;
};

std::optional<QString> hostOf(const ZezuzozRecords& factory)
{
    const auto server = factory.server();
    if (!server || !server->has_authority())
        return std::nullopt;
    return QString::fromStdString(std::string(server->host()));
}

} // namespace

ZezuzozStatusBar::ZezuzozStatusBar(ShellCommands& commands, WallClock now, QWidget* parent)
    : QWidget(parent), m_commands(commands), m_state(commands.state()), m_now(std::move(now)),
      m_refresh(followShellChanges(commands.state(), this, [this] { rebuild(); }))
{
    setObjectName(QStringLiteral("statusbar"));
    setFixedHeight(barHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(16);
    row->addStretch(1);
    // The left holds the one connection item, so the right's parts start after it and the stretch.
    m_left = std::make_unique<KeyedWidgets>(*row, 0);
    m_right = std::make_unique<KeyedWidgets>(*row, 2);
    rebuild();
}

QString ZezuzozStatusBar::connectionHelp(const LiveConnection::Status& status, const std::optional<QString>& host)
{
    const QString name = host && !host->isEmpty() ? *host : QStringLiteral("the factory");
    switch (status.phase) {
    case Phase::signedOut:
        return QStringLiteral("Not signed in.");
    case Phase::signInNeeded:
        return QString::fromStdString(status.reason) + QStringLiteral(" Sign in to ") + name + QStringLiteral(" again to keep working.");
    case Phase::connecting:
    case Phase::awaitingSnapshot:
        return QStringLiteral("Connecting to ") + name + QStringLiteral("…");
    case Phase::live:
        return QStringLiteral("Connected to ") + name + QStringLiteral(". Click for machines.");
    case Phase::tooNew:
        return QStringLiteral("This factory is newer than the app. Update Tarvo Zezuzoz to keep working.");
    case Phase::reconnecting:
        return QStringLiteral("Reconnecting to ") + name + QStringLiteral(": ") + QString::fromStdString(status.reason)
            + QStringLiteral(" (attempt ") + QString::number(status.attempt) + QStringLiteral("). Actions aren't sent while offline.");
    }
    return {};
}

QString ZezuzozStatusBar::statusWord(const LiveConnection::Status& status)
{
    switch (status.phase) {
    case Phase::live:
        return QStringLiteral("Live");
    case Phase::connecting:
    case Phase::awaitingSnapshot:
        return QStringLiteral("Connecting…");
    case Phase::tooNew:
        return QStringLiteral("Update needed");
    case Phase::signInNeeded:
        return QStringLiteral("Sign-in needed");
    case Phase::reconnecting:
    case Phase::signedOut:
        return QStringLiteral("Reconnecting…");
    }
    return {};
}

QString ZezuzozStatusBar::demoUsage(double windowWidth)
{
    return windowWidth < WindowLayout::wideWindow ? QStringLiteral("34% · 41%") : QStringLiteral("34% session · 41% week");
}

void ZezuzozStatusBar::flush()
{
    m_refresh->flush();
}

void ZezuzozStatusBar::rebuild()
{
    // Each item is made again only when what it shows changes, so a press or hover on a shortcut
    // outlives refreshes, and a refresh inside a click never deletes the button under its event.
    const ConnectionShown connection = connectionShown();
    m_left->show({m_left->versioned("connection", connection)}, [&](const std::string&) { return connectionItem(connection); });
    const std::optional<UsageShown> usage = usageShown();
    const std::optional<QString> word = wordShown();
    std::vector<std::string> keys;
    if (usage)
        keys.push_back(m_right->versioned("usage", *usage));
    if (word)
        keys.push_back(m_right->versioned("word", *word));
    m_right->show(keys, [&](const std::string& key) -> QWidget* {
        if (key.starts_with("usage#"))
            return usageItem(*usage);
        return wordItem(*word);
    });
}

ZezuzozStatusBar::ConnectionShown ZezuzozStatusBar::connectionShown() const
{
    const ZezuzozRecords& factory = m_state.factory();
    if (!factory.isSignedIn())
        return {};
    const std::optional<QString> host = hostOf(factory);
    return {true, factory.status().phase == Phase::live, host.value_or(QString()), connectionHelp(factory.status(), host)};
}

QWidget* ZezuzozStatusBar::connectionItem(const ConnectionShown& shown)
{
    const ThemeColor dot = !shown.signedIn || shown.live ? Theme::State::merged : Theme::State::awaitingApproval;
    auto* item = new ConnectionFace(dot, shown.host, this);
    item->setObjectName(QStringLiteral("statusbar.connection"));
    if (!shown.signedIn) {
        item->setEnabled(false);
        return item;
    }
    item->setCursor(Qt::PointingHandCursor);
    item->setToolTip(shown.help);
    connect(item, &QAbstractButton::clicked, this, [this] {
        m_commands.closeFocus();
        m_state.setDestination(Destination(Destination::Kind::machines));
    });
    return item;
}

ThemeColor ZezuzozStatusBar::usageColor(const UsageWindow& session)
{
    if (session.used >= 0.9)
        return Theme::State::cancelled;
    const double pace = session.elapsed > 0 ? session.used / session.elapsed : session.used;
    if (pace > 1 && session.runsOutAt)
        return Theme::State::awaitingApproval;
    return Theme::textMuted;
}

std::optional<ZezuzozStatusBar::UsageShown> ZezuzozStatusBar::liveUsageShown(const ZezuzozRecords& factory) const
{
    const FeedState& feed = factory.feed();
    const std::vector<UsageAccount> accounts = LiveAdapter::usageAccounts(feed.machines(), feed.members(), {}, m_now());
    const std::optional<std::string> me = factory.signedInMember() ? std::optional<std::string>(factory.signedInMember()->login) : std::nullopt;
    const std::optional<UsageAccount> busiest = UsageSummary::busiest(accounts, me);
    const UsageWindow* session = busiest ? UsageSummary::sessionWindow(*busiest) : nullptr;
    const std::optional<std::string> text = busiest ? UsageSummary::text(*busiest, !m_state.windowLayout().isWide()) : std::nullopt;
    // No machine reports plan usage: the item is absent.
    if (!session || !text)
        return std::nullopt;
    QString help = QString::fromStdString(UsageSummary::title(*busiest));
    help += QStringLiteral(": the busiest of your plan accounts. Click for all of them.");
    return UsageShown{QString::fromStdString(*text), usageColor(*session), help};
}

std::optional<ZezuzozStatusBar::UsageShown> ZezuzozStatusBar::usageShown() const
{
    if (m_state.factory().isSignedIn())
        return liveUsageShown(m_state.factory());
    return UsageShown{demoUsage(m_state.windowLayout().windowWidth()), Theme::textMuted, QStringLiteral("Usage across all accounts")};
}

QWidget* ZezuzozStatusBar::usageItem(const UsageShown& shown)
{
    ChromeButton::Face face;
    face.symbol = "hammer"_symbol;
    face.symbolSize = 13 * 0.55;
    face.symbolColor = shown.color;
    face.label = shown.text;
    face.font = Theme::font(12);
    face.textColor = shown.color;
    face.leftPadding = face.rightPadding = 0;
    face.spacing = 5;
    face.height = 20;
    auto* usage = new ChromeButton(face, this);
    usage->setObjectName(QStringLiteral("statusbar.usage"));
    usage->setToolTip(shown.help);
    connect(usage, &QAbstractButton::clicked, this, [this] {
        m_state.setDestination(Destination(Destination::Kind::usage));
        m_state.navigation().setFocusedTask(std::nullopt);
    });
    return usage;
}

std::optional<QString> ZezuzozStatusBar::wordShown() const
{
    const ZezuzozRecords& factory = m_state.factory();
    if (!factory.isSignedIn())
        return std::nullopt;
    return statusWord(factory.status());
}

QWidget* ZezuzozStatusBar::wordItem(const QString& word)
{
    auto* label = new ThemedLabel(word, Theme::textMuted, Theme::font(12), this);
    label->setObjectName(QStringLiteral("statusbar.word"));
    return label;
}
