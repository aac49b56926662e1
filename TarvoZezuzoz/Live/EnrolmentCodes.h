#pragma once

// The one-time codes that join a machine to the signed-in factory, and the cloud-init user data the
// factory writes for a code. One code request and one user-data fetch at a time: a newer request
// cancels the one under way, so an older answer never replaces a newer one, and a cancelled fetch
// leaves nothing behind.

#include <TarvoZezuzoz/Live/ZezuzozRequests.h>

#include <TarvoKit/Client/ZezuzozAPI.h>

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class EnrolmentCodes : public QObject {
    Q_OBJECT
public:
    using Enrollment = ZezuzozAPI::Enrollment;
    using Fetch = std::function<HTTPCall(ZezuzozAPI::Completion<Enrollment>)>;

    // The header that carries the code to the user-data address: never the query, which lands in logs.
    static constexpr const char* codeHeader = "X-Tarvo-Enrollment-Code";

    EnrolmentCodes(ZezuzozRequests& requests, Fetch fetch, QObject* parent = nullptr);
    explicit EnrolmentCodes(ZezuzozRequests& requests, QObject* parent = nullptr);
    ~EnrolmentCodes() override;

    // Asks for a new code; the held one stays until the answer arrives. A failure is kept as `error`.
    void request();
    // Asks for the code that replaces one just used up: the used one goes at once; a failure is kept
    // as `error` too, so the person is asked to get another rather than left without one.
    void replaceUsed();
    // Stops the request and the fetch under way; their answers are never applied.
    void cancel();

    const std::optional<Enrollment>& enrollment() const { return m_enrollment; }
    const std::optional<QString>& error() const { return m_error; }

    // Fetches the user data for the held code, cancelling a fetch under way.
    void loadCloudInit();
    const std::optional<QString>& snippet() const { return m_snippet; }
    const std::optional<QString>& snippetError() const { return m_snippetError; }

    // The text a failed user-data fetch shows.
    static QString snippetFailure(int status, const std::string& body);

signals:
    void codeChanged();
    void snippetChanged();

private:
    void send();
    void answered(std::uint64_t generation, ZezuzozAPI::Result<Enrollment> answer);
    void setError(std::optional<QString> error);
    void snippetAnswered(const HTTPTransport::Answer& answer);

    ZezuzozRequests& m_requests;
    Fetch m_fetch;
    // Counts code requests; an answer carrying an older count is stale and dropped.
    std::uint64_t m_generation = 0;
    HTTPCall m_call;
    HTTPCall m_snippetCall;
    std::optional<Enrollment> m_enrollment;
    std::optional<QString> m_error;
    std::optional<QString> m_snippet;
    std::optional<QString> m_snippetError;
};
