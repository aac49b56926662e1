#include "SidebarUserDriver.h"

#include <QUrlQuery>

#include <utility>

SidebarUserDriver::SidebarUserDriver(std::function<void(UpdatePhase)> show) : m_show(std::move(show)) {}

void SidebarUserDriver::emitPhase(UpdatePhase phase)
{
    m_phase = phase;
    m_show(std::move(phase));
}

SidebarUserDriver::Reply SidebarUserDriver::takeChoice()
{
    Reply choice = std::exchange(m_choice, nullptr);
    m_cancellation = nullptr;
    return choice;
}

void SidebarUserDriver::install()
{
    if (Reply choice = takeChoice())
        choice(Choice::install);
}

void SidebarUserDriver::relaunch()
{
    install();
}

void SidebarUserDriver::cancel()
{
    Cancellation cancellation = std::exchange(m_cancellation, nullptr);
    m_choice = nullptr;
    if (cancellation)
        cancellation();
}

void SidebarUserDriver::dismiss()
{
    if (Reply choice = takeChoice())
        choice(Choice::dismiss);
    emitPhase(UpdatePhase{UpdatePhase::Idle{}});
}

void SidebarUserDriver::checkStarted(Cancellation cancellation)
{
    m_cancellation = std::move(cancellation);
    emitPhase(UpdatePhase{UpdatePhase::Checking{}});
}

void SidebarUserDriver::updateFound(const std::string& version, const std::optional<std::string>& notes, bool downloaded,
                                    Reply choice, const std::string& own)
{
    m_version = version;
    m_releaseNotesURL = notes ? changelogFor(*notes, own, version) : std::nullopt;
    m_cancellation = nullptr;
    m_choice = std::move(choice);
    if (downloaded)
        emitPhase(UpdatePhase{UpdatePhase::ReadyToRelaunch{version}});
    else
        emitPhase(UpdatePhase{UpdatePhase::Available{version}});
}

void SidebarUserDriver::noUpdateFound()
{
    m_cancellation = nullptr;
    emitPhase(UpdatePhase{UpdatePhase::UpToDate{}});
}

void SidebarUserDriver::failed(const std::string& message)
{
    m_choice = nullptr;
    m_cancellation = nullptr;
    emitPhase(UpdatePhase{UpdatePhase::Failed{message}});
}

void SidebarUserDriver::downloadStarted(Cancellation cancellation)
{
    m_cancellation = std::move(cancellation);
    m_expected = 0;
    m_received = 0;
    emitPhase(UpdatePhase{UpdatePhase::Downloading{0, 0}});
}

void SidebarUserDriver::expectedLength(std::uint64_t length)
{
    m_expected = length;
    m_received = 0;
    emitPhase(UpdatePhase{UpdatePhase::Downloading{0, length}});
}

void SidebarUserDriver::received(std::uint64_t length)
{
    m_received += length;
    emitPhase(UpdatePhase{UpdatePhase::Downloading{m_received, m_expected}});
}

void SidebarUserDriver::extractionStarted()
{
    m_cancellation = nullptr;
    emitPhase(UpdatePhase{UpdatePhase::Extracting{0}});
}

void SidebarUserDriver::extractionProgress(double progress)
{
    emitPhase(UpdatePhase{UpdatePhase::Extracting{progress}});
}

void SidebarUserDriver::readyToRelaunch(Reply choice)
{
    m_choice = std::move(choice);
    emitPhase(UpdatePhase{UpdatePhase::ReadyToRelaunch{m_version}});
}

void SidebarUserDriver::installing()
{
    emitPhase(UpdatePhase{UpdatePhase::Installing{}});
}

void SidebarUserDriver::installed()
{
    emitPhase(UpdatePhase{UpdatePhase::Idle{}});
}

void SidebarUserDriver::dismissInstallation()
{
    m_choice = nullptr;
    m_cancellation = nullptr;
    if (m_phase.is<UpdatePhase::Failed>() || m_phase.is<UpdatePhase::UpToDate>())
        return;
    emitPhase(UpdatePhase{UpdatePhase::Idle{}});
}

std::optional<QUrl> SidebarUserDriver::changelogFor(const std::string& notes, const std::string& own, const std::string& offered)
{
    const QUrl address(QString::fromStdString(notes), QUrl::StrictMode);
    // Only a page fetched over https is shown in the app.
    if (!address.isValid() || address.scheme().toLower() != QStringLiteral("https") || address.host().isEmpty())
        return std::nullopt;
    if (own.empty())
        return address;
    return changelogBeside(address, QString::fromStdString(own), QString::fromStdString(offered));
}

QUrl SidebarUserDriver::changelogBeside(const QUrl& notes, const QString& from, const QString& to)
{
    QUrl changelog = notes;
    changelog.setPath(QStringLiteral("/changelog.html"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("from"), from);
    query.addQueryItem(QStringLiteral("to"), to);
    changelog.setQuery(query);
    changelog.setFragment(QString());
    return changelog.isValid() ? changelog : notes;
}
