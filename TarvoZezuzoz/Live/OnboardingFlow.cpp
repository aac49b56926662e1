#include <TarvoZezuzoz/Live/OnboardingFlow.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>

#include <TarvoKit/Client/UnicodeText.h>
#include <TarvoKit/Wire/Protocol.h>

#include <QPointer>
#include <QSysInfo>

namespace OnboardingRules {

namespace {

constexpr std::string_view schemeSeparator = "://";

} // namespace

std::optional<std::string> addressProblem(std::string_view typed)
{
    const std::string_view text = UnicodeText::trimWhitespace(typed);
    if (text.empty() || ZezuzozAPI::serverURL(text))
        return std::nullopt;
    if (const std::size_t end = text.find(schemeSeparator); end != std::string_view::npos) {
        const std::string scheme = UnicodeText::asciiLowercased(text.substr(0, end));
        if (scheme != "http" && scheme != "https")
            return "A factory's address starts with https:// (or http:// on this computer).";
        std::string secure = "https";
        secure += text.substr(end);
        if (scheme == "http" && ZezuzozAPI::serverURL(secure))
            return "This factory's address isn't secure: use an https address.";
    }
    return "That doesn't look like a factory's address, such as factory.example.com.";
}

std::optional<std::string> healthProblem(const ZezuzozHealth& health)
{
    if (!health.ok)
        return "This factory isn't ready yet. Try again in a moment.";
    if (health.protocolVersion > std::int64_t(Wire::protocolVersion))
        return std::string(ZezuzozAPI::tooNewMessage);
    if (health.protocolVersion < std::int64_t(Wire::protocolVersion))
        return "This factory is older than this app — ask its admin to update it.";
    if (health.signIn != "github" && health.signIn != "dev")
        return "This factory signs in a way this app doesn't know (\"" + health.signIn + "\").";
    return std::nullopt;
}

std::optional<QUrl> signInPage(std::string_view verificationUri)
{
    const QUrl page(QString::fromUtf8(verificationUri.data(), qsizetype(verificationUri.size())), QUrl::StrictMode);
    const QString scheme = page.scheme().toLower();
    if (!page.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || page.host().isEmpty())
        return std::nullopt;
    return page;
}

std::string deviceLabel()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? std::string("Tarvo Zezuzoz") : name.toStdString();
}

} // namespace OnboardingRules

OnboardingFlow::OnboardingFlow(ClientSource client, QObject* parent) : QObject(parent), m_client(std::move(client))
{
    m_pollTimer.setSingleShot(true);
    m_expiry.setSingleShot(true);
    connect(&m_pollTimer, &QTimer::timeout, this, &OnboardingFlow::poll);
    connect(&m_expiry, &QTimer::timeout, this, [this] { fail(expiredMessage); });
}

OnboardingFlow::~OnboardingFlow()
{
    m_call.cancel();
}

std::optional<QString> OnboardingFlow::addressProblem() const
{
    const auto problem = OnboardingRules::addressProblem(m_address.toStdString());
    if (!problem)
        return std::nullopt;
    return QString::fromStdString(*problem);
}

bool OnboardingFlow::canContinue() const
{
    return m_step == Step::address && m_client() && ZezuzozAPI::serverURL(m_address.toStdString()).has_value();
}

QString OnboardingFlow::host() const
{
    if (!m_server)
        return {};
    return QString::fromStdString(std::string(m_server->encoded_host_and_port()));
}

std::optional<QUrl> OnboardingFlow::signInPage() const
{
    if (!m_code)
        return std::nullopt;
    return OnboardingRules::signInPage(m_code->verificationUri);
}

void OnboardingFlow::setAddress(const QString& address)
{
    if (address == m_address && m_error.isEmpty())
        return;
    m_address = address;
    m_error.clear();
    emit changed();
}

void OnboardingFlow::setStep(Step step)
{
    m_step = step;
    emit changed();
}

void OnboardingFlow::stopCalls()
{
    ++m_attempt;
    m_call.cancel();
    m_call = {};
    m_pollTimer.stop();
    m_expiry.stop();
    m_code.reset();
}

void OnboardingFlow::fail(const std::string& message)
{
    stopCalls();
    m_error = QString::fromStdString(message);
    setStep(Step::address);
}

void OnboardingFlow::cancel()
{
    stopCalls();
    m_error.clear();
    setStep(Step::address);
}

void OnboardingFlow::reset()
{
    stopCalls();
    m_error.clear();
    m_address.clear();
    m_server.reset();
    setStep(Step::address);
}

template <class T>
ZezuzozAPI::Completion<T> OnboardingFlow::current(std::function<void(ZezuzozAPI::Result<T>)> then)
{
    return [self = QPointer<OnboardingFlow>(this), attempt = m_attempt, then = std::move(then)](ZezuzozAPI::Result<T> result) {
        if (self && self->m_attempt == attempt)
            then(std::move(result));
    };
}

void OnboardingFlow::proceed()
{
    if (!canContinue())
        return;
    const boost::urls::url server = *ZezuzozAPI::serverURL(m_address.toStdString());
    stopCalls();
    m_error.clear();
    m_server = server;
    setStep(Step::checking);
    m_call = ZezuzozAPI::probe(m_client()->transport(), server,
                               current<ZezuzozAPI::Probe>(
                                   [this, server](ZezuzozAPI::Result<ZezuzozAPI::Probe> result) { probed(server, std::move(result)); }));
}

void OnboardingFlow::probed(const boost::urls::url& server, ZezuzozAPI::Result<ZezuzozAPI::Probe> result)
{
    if (!result)
        return fail(ZezuzozAPI::describe(result.error()));
    const ZezuzozHealth& health = result->health;
    if (const auto problem = OnboardingRules::healthProblem(health))
        return fail(*problem);
    ZezuzozClient* client = m_client();
    if (!client)
        return cancel();
    if (health.signIn == "github")
        return startDeviceCode(server);
    m_call = ZezuzozClient::devSignIn(client->transport(), server, health.devLogin,
                                      current<ZezuzozAPI::SignInResult>(
                                          [this](ZezuzozAPI::Result<ZezuzozAPI::SignInResult> signIn) {
                                              if (!signIn)
                                                  return fail(ZezuzozAPI::describe(signIn.error()));
                                              complete(std::move(*signIn));
                                          }));
}

void OnboardingFlow::startDeviceCode(const boost::urls::url& server)
{
    m_call = ZezuzozAPI::startDeviceFlow(m_client()->transport(), server,
                                         current<ZezuzozAPI::DeviceCode>(
                                             [this, server](ZezuzozAPI::Result<ZezuzozAPI::DeviceCode> result) {
                                                 codeArrived(server, std::move(result));
                                             }));
}

void OnboardingFlow::codeArrived(const boost::urls::url& server, ZezuzozAPI::Result<ZezuzozAPI::DeviceCode> result)
{
    if (!result)
        return fail(ZezuzozAPI::describe(result.error()));
    if (!OnboardingRules::signInPage(result->verificationUri))
        return fail(notWebPageMessage);
    m_server = server;
    m_code = std::move(*result);
    m_pollTimer.start(std::chrono::duration_cast<std::chrono::milliseconds>(m_code->pollInterval()));
    if (m_code->expiresIn > 0)
        m_expiry.start(std::chrono::seconds(m_code->expiresIn));
    setStep(Step::waiting);
}

void OnboardingFlow::poll()
{
    ZezuzozClient* client = m_client();
    if (!client || !m_code || !m_server)
        return cancel();
    m_call = ZezuzozAPI::pollDeviceFlow(
        client->transport(), *m_server, m_code->deviceCode, OnboardingRules::deviceLabel(),
        current<std::optional<ZezuzozAPI::SignInResult>>(
            [this](ZezuzozAPI::Result<std::optional<ZezuzozAPI::SignInResult>> result) { polled(std::move(result)); }));
}

void OnboardingFlow::polled(ZezuzozAPI::Result<std::optional<ZezuzozAPI::SignInResult>> result)
{
    if (!result)
        return fail(ZezuzozAPI::describe(result.error()));
    if (!*result) {
        m_pollTimer.start(std::chrono::duration_cast<std::chrono::milliseconds>(m_code->pollInterval()));
        return;
    }
    complete(std::move(**result));
}

void OnboardingFlow::complete(ZezuzozAPI::SignInResult result)
{
    ZezuzozClient* client = m_client();
    if (!client)
        return cancel();
    client->signIn(std::move(result));
    const QString workspace = QString::fromStdString(client->displayName().value_or(client->orgName()));
    reset();
    emit signedIn(workspace);
}

void OnboardingFlow::useSaved(const SavedZezuzoz& factory)
{
    ZezuzozClient* client = m_client();
    if (!client || m_step != Step::address)
        return;
    stopCalls();
    client->switchTo(factory, [self = QPointer<OnboardingFlow>(this), attempt = m_attempt, factory](bool switched) {
        if (!self || self->m_attempt != attempt)
            return;
        if (switched) {
            self->reset();
            return emit self->signedIn(QString::fromStdString(factory.name.empty() ? factory.org : factory.name));
        }
        self->m_address = QString::fromStdString(std::string(factory.server.buffer()));
        self->m_error = QString::fromStdString("No sign-in to " + factory.name + " is kept on this computer: sign in again.");
        emit self->changed();
    });
}
