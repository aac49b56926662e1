// A sign-in another launch handed over, asked in the window before anything is sent there.

#include <TarvoZezuzoz/State/Sheets.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/State/Told.h>

#include <TarvoKit/Client/ZezuzozAPI.h>

namespace {

std::string addressText(const boost::urls::url& address)
{
    return std::string(address.buffer());
}

} // namespace

std::optional<std::string> Sheets::askHandedSignIn(std::string_view address)
{
    const std::optional<boost::urls::url> server = ZezuzozAPI::serverURL(address);
    if (!server)
        return "-signInTo \"" + std::string(address.substr(0, 200)) + "\": not a factory's address";
    // A second request would change the question under the person's pointer as they answer it.
    if (m_handedSignIn)
        return "the window is already asking whether to sign in to " + *m_handedSignIn;
    assignTelling(*this, m_handedSignIn, std::optional(addressText(*server)), &Sheets::changed);
    return std::nullopt;
}

std::string Sheets::handedSignInQuestion() const
{
    const std::string address = m_handedSignIn.value_or(std::string());
    const std::optional<boost::urls::url> current = m_client.server();
    if (!current)
        return "Sign in to " + address + "?";
    return "Switch from " + addressText(*current) + " to " + address + "?";
}

void Sheets::acceptHandedSignIn()
{
    if (!m_handedSignIn)
        return;
    const std::string address = *std::exchange(m_handedSignIn, std::nullopt);
    emit changed();
    startOnboarding();
    m_onboardingAddress = QString::fromStdString(address);
    m_onboardingStarts = true;
    emit onboardingChanged();
}

void Sheets::declineHandedSignIn()
{
    assignTelling(*this, m_handedSignIn, std::optional<std::string>(), &Sheets::changed);
}
