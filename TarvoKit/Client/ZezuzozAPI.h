#pragma once

// The factory's HTTP side: authenticated requests and the reading of their answers, the sentence
// a person sees for any failure, address rules, terminal socket requests, the health probe and
// the device-code sign-in. Transfers go through an HTTPTransport.

#include <TarvoKit/Client/HTTPTransport.h>
#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Members.h>

#include <boost/url/url.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The answer of the health probe.
struct ZezuzozHealth {
    bool ok = false;
    // The protocol number the factory speaks, to compare with Wire::protocolVersion.
    std::int64_t protocolVersion = 0;
    std::optional<std::string> org;
    // "github" for the device-code sign-in, "dev" for a development sign-in.
    std::string signIn;
    std::optional<std::string> devLogin;
};
BOOST_DESCRIBE_STRUCT(ZezuzozHealth, (), (ok, protocolVersion, org, signIn, devLogin))

// The codes that start a device-code sign-in.
struct ZezuzozDeviceCode {
    std::string deviceCode;
    std::string userCode;
    // The page where the person approves the sign-in; reading fails unless it is a URL.
    std::string verificationUri;
    std::int64_t interval = 0;
    std::int64_t expiresIn = 0;

    // The wait before each poll: the factory's interval, never less than a second.
    std::chrono::seconds pollInterval() const { return std::chrono::seconds(std::max<std::int64_t>(interval, 1)); }
};
BOOST_DESCRIBE_STRUCT(ZezuzozDeviceCode, (), (deviceCode, userCode, verificationUri, interval, expiresIn))

struct ZezuzozSignInResult {
    // Not part of the answer: set by whoever obtained it ("about:blank" until then).
    boost::urls::url server{"about:blank"};
    std::string token;
    Wire::Member member;
    std::string org;
};
BOOST_DESCRIBE_STRUCT(ZezuzozSignInResult, (), (token, member, org))

// The answer to a request for a machine enrolment code.
struct ZezuzozEnrollment {
    std::string code;
    // Milliseconds since 1970.
    double expiresAt = 0;
    std::vector<std::string> commands;
};
BOOST_DESCRIBE_STRUCT(ZezuzozEnrollment, (), (code, expiresAt, commands))

WIRE_KEYS(ZezuzozHealth, (protocolVersion, "protocol"))
WIRE_CODING(ZezuzozHealth)
WIRE_CODING(ZezuzozDeviceCode)
WIRE_CODING(ZezuzozSignInResult)
WIRE_CODING(ZezuzozEnrollment)

class ZezuzozAPI {
public:
    using Health = ZezuzozHealth;
    using DeviceCode = ZezuzozDeviceCode;
    using SignInResult = ZezuzozSignInResult;
    using Enrollment = ZezuzozEnrollment;

    // A failure with the sentence to show a person.
    struct ClientError {
        std::string message;
        friend bool operator==(const ClientError&, const ClientError&) = default;
    };
    // Why a call failed: no answer, a refusal or unreadable answer, or an answer to a 204 that
    // did not fit the record.
    using Failure = std::variant<TransportError, ClientError, Wire::CodingError>;
    template <class T>
    using Result = boost::system::result<T, Failure>;
    template <class T>
    using Completion = std::function<void(Result<T>)>;

    // A request path: one element per path segment. Each element is percent-encoded as exactly
    // one segment, so an id holding "/" or "?" cannot change which endpoint is asked.
    using Path = std::vector<std::string>;

    static constexpr std::string_view tooNewMessage = "This factory is newer than this app — update Tarvo Zezuzoz.";

    ZezuzozAPI(boost::urls::url server, std::string token);

    const boost::urls::url& server() const { return m_server; }
    const std::string& token() const { return m_token; }

    // The authenticated request for one path of the server. Fails when the token would travel
    // in clear text to a host that is not this machine.
    Result<HTTPRequest> request(const Path& path, std::string_view method) const;

    // Every call below completes later through the transport's executor, never inside the call,
    // and hands back the request so that it can be cancelled.
    template <class T>
    HTTPCall load(HTTPTransport& transport, const Path& path, std::string_view method, Completion<T> done) const
    {
        auto built = request(path, method);
        if (!built) {
            transport.post([done = std::move(done), failure = built.error()] { done(failure); });
            return {};
        }
        return load<T>(transport, *built, std::move(done));
    }

    // Sends the request and reads the answer as T: a 204 reads as "{}", another 2xx as its
    // body, anything else fails with the server's short explanation or a sentence naming the
    // status.
    template <class T>
    static HTTPCall load(HTTPTransport& transport, const HTTPRequest& request, Completion<T> done)
    {
        return transport.send(request, [done = std::move(done)](HTTPTransport::Answer answer) {
            if (!answer)
                return done(Failure(answer.error()));
            auto body = readAnswer(*answer);
            if (!body)
                return done(body.error());
            if (!*body) {
                auto empty = Wire::decodeJSON<T>("{}");
                if (!empty)
                    return done(Failure(empty.error()));
                return done(std::move(*empty));
            }
            auto record = Wire::decodeJSON<T>(**body);
            if (!record)
                return done(Failure(ClientError{"That doesn't look like a Tarvo factory."}));
            done(std::move(*record));
        });
    }

    // The one line shown to a person for a failure; `responseStatus` is the HTTP status of the
    // answer that came with it, when there was one. An answer that cannot be read is no sign of a
    // newer factory (a factory says its protocol in its health): the line names what was unreadable.
    static std::string describe(const Failure& failure, std::optional<int> responseStatus = std::nullopt);

    // An absolute address as written, with its host and port as URLAuthority reads them; none
    // when it has no authority or one that address readers take differently.
    static std::optional<boost::urls::url> readAddress(std::string_view text);
    // A typed address as a factory address, or none when it is unusable.
    static std::optional<boost::urls::url> serverURL(std::string_view typed);
    // The WebSocket address of an endpoint: "wss" for an https server, "ws" otherwise.
    static boost::urls::url websocketURL(const boost::urls::url& server, const Path& path);
    // Whether a credential may travel to this address: only over TLS, or in plain text to this
    // machine (a loopback address or "localhost"); never to an address whose host and port could be
    // read more than one way (see URLAuthority).
    static bool carriesCredentials(const boost::urls::url& address);

    static Result<HTTPRequest> terminalRequest(const boost::urls::url& server, std::string_view token,
                                               std::string_view machine, std::string_view session,
                                               std::optional<int> cols, std::optional<int> rows);

    // What is known of a terminal socket that failed.
    struct TerminalFailure {
        std::optional<int> closeCode;
        // The HTTP status of the answer to the upgrade request, when one came.
        std::optional<int> upgradeStatus;
        std::optional<HTTPRequest> originalRequest;
    };
    // Why the factory refused a terminal socket, or none when the failure was no refusal.
    static HTTPCall terminalRefusal(HTTPTransport& transport, const TerminalFailure& failure,
                                    std::function<void(std::optional<std::string>)> done);

    struct Probe {
        Health health;
        std::chrono::steady_clock::duration elapsed{};
    };
    static HTTPCall probe(HTTPTransport& transport, const boost::urls::url& server, Completion<Probe> done);
    static HTTPCall startDeviceFlow(HTTPTransport& transport, const boost::urls::url& server, Completion<DeviceCode> done);
    // One poll: a result once the person approved, none while the approval is pending.
    static HTTPCall pollDeviceFlow(HTTPTransport& transport, const boost::urls::url& server, std::string_view code,
                               std::string_view deviceLabel, Completion<std::optional<SignInResult>> done);

private:
    // The body to read a record from: none for a 204 (read "{}"), or a refusal.
    static Result<std::optional<std::string>> readAnswer(const HTTPResponse& response);

    boost::urls::url m_server;
    std::string m_token;
};

[[noreturn]] void throw_exception_from_error(const ZezuzozAPI::Failure& failure, const boost::source_location& location);
