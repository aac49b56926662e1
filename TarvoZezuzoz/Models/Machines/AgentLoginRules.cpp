#include <TarvoZezuzoz/Models/Machines/AgentLoginRules.h>

#include <QDateTime>

#include <limits>

namespace AgentLoginRules {

Stage stage(const Wire::AgentLoginState& state)
{
    if (state == Wire::AgentLoginState::waiting)
        return Stage::waiting;
    if (state == Wire::AgentLoginState::done)
        return Stage::done;
    if (state == Wire::AgentLoginState::failed)
        return Stage::failed;
    if (state == Wire::AgentLoginState::cancelled)
        return Stage::cancelled;
    return Stage::asking;
}

bool offersCancel(const Wire::AgentLoginState& state)
{
    return state == Wire::AgentLoginState::starting || state == Wire::AgentLoginState::waiting;
}

std::string outcomeText(const Wire::AgentLoginStatus& status)
{
    switch (stage(status.state)) {
    case Stage::failed:
        return status.message.value_or("Sign-in didn't finish.");
    case Stage::cancelled:
        return status.message.value_or("Sign-in was cancelled.");
    case Stage::done:
        return std::string(doneText);
    case Stage::waiting:
        return std::string(waitingText);
    case Stage::asking:
        return std::string(askingText);
    }
    return std::string(askingText);
}

std::optional<QUrl> signInLink(const std::optional<std::string>& url)
{
    if (!url)
        return std::nullopt;
    const QUrl address(QString::fromStdString(*url), QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != QLatin1String("https") || address.host().isEmpty())
        return std::nullopt;
    return address;
}

std::optional<QString> expiryText(std::uint64_t expiresAt, const QLocale& locale)
{
    if (expiresAt > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(expiresAt));
    if (!moment.isValid())
        return std::nullopt;
    return QStringLiteral("\u00B7 expires ") + locale.toString(moment.time(), QLocale::ShortFormat);
}

} // namespace AgentLoginRules
