#pragma once

// Connecting to a factory, as the onboarding view walks a person through it: the address typed,
// the factory's health probe, its device-code sign-in (the code to enter, the page to enter it on,
// the wait for approval) or a development sign-in, and the factories signed in to before. The
// rules are plain functions; the flow holds the step, the error to show and the calls under way,
// and is driven without a window.

#include <TarvoKit/Client/SavedZezuzoz.h>
#include <TarvoKit/Client/ZezuzozAPI.h>

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class ZezuzozClient;

namespace OnboardingRules {

// Why a typed address cannot be used, or none when it can or nothing is typed yet.
std::optional<std::string> addressProblem(std::string_view typed);
// Why a factory that answered its probe cannot be signed in to from this app, or none.
std::optional<std::string> healthProblem(const ZezuzozHealth& health);
// The page on which the person approves a device-code sign-in: only a web address (http or
// https with a host) is ever handed to the browser.
std::optional<QUrl> signInPage(std::string_view verificationUri);
// The name this computer signs in as, so the person can tell its sign-in apart on the factory.
std::string deviceLabel();

} // namespace OnboardingRules

class OnboardingFlow final : public QObject {
    Q_OBJECT

public:
    enum class Step {
        // Typing the address; an error of the last attempt may show.
        address,
        // The probe, the start of the sign-in or a development sign-in is under way.
        checking,
        // The code is shown and the factory is asked, now and then, whether it was approved.
        waiting,
    };

    static constexpr const char* expiredMessage = "The code expired before the sign-in was approved. Start again.";
    static constexpr const char* notWebPageMessage = "The factory's sign-in page isn't a web address.";

    // The client is asked for at each use: the flow can exist before the app has one.
    using ClientSource = std::function<ZezuzozClient*()>;

    explicit OnboardingFlow(ClientSource client, QObject* parent = nullptr);
    ~OnboardingFlow() override;

    Step step() const { return m_step; }
    const QString& address() const { return m_address; }
    // The problem of the typed address, while typing.
    std::optional<QString> addressProblem() const;
    // What went wrong in the last attempt; empty when nothing did.
    const QString& error() const { return m_error; }
    bool canContinue() const;
    // The host being checked or signed in to.
    QString host() const;
    const std::optional<ZezuzozAPI::DeviceCode>& code() const { return m_code; }
    std::optional<QUrl> signInPage() const;

    void setAddress(const QString& address);
    // Checks the typed address and signs in there.
    void proceed();
    // Stops the attempt under way and goes back to the address, keeping it.
    void cancel();
    // Back to an empty address with no error.
    void reset();
    // Makes a factory signed in to before current again; without a stored token for it, its
    // address is filled in to sign in afresh.
    void useSaved(const SavedZezuzoz& factory);

signals:
    void changed();
    // Signed in; the workspace's name to greet the person with.
    void signedIn(const QString& workspace);

private:
    void stopCalls();
    void fail(const std::string& message);
    void setStep(Step step);
    void probed(const boost::urls::url& server, ZezuzozAPI::Result<ZezuzozAPI::Probe> result);
    void startDeviceCode(const boost::urls::url& server);
    void codeArrived(const boost::urls::url& server, ZezuzozAPI::Result<ZezuzozAPI::DeviceCode> result);
    void poll();
    void polled(ZezuzozAPI::Result<std::optional<ZezuzozAPI::SignInResult>> result);
    void complete(ZezuzozAPI::SignInResult result);
    // A completion that runs only while the attempt it belongs to is the current one.
    template <class T>
    ZezuzozAPI::Completion<T> current(std::function<void(ZezuzozAPI::Result<T>)> then);

    ClientSource m_client;
    Step m_step = Step::address;
    QString m_address;
    QString m_error;
    std::optional<boost::urls::url> m_server;
    std::optional<ZezuzozAPI::DeviceCode> m_code;
    HTTPCall m_call;
    QTimer m_pollTimer;
    QTimer m_expiry;
    std::uint64_t m_attempt = 0;
};
