#include <TarvoKit/Client/ZezuzozAPI.h>

#include <TarvoKit/Client/URLAuthority.h>
#include <TarvoKit/Client/UnicodeText.h>
#include <TarvoKit/Wire/CodingImpl.h>

#include <boost/json/serialize.hpp>
#include <boost/throw_exception.hpp>
#include <boost/url/parse.hpp>

#include <stdexcept>

template <>
struct Wire::Hooks<ZezuzozDeviceCode> {
    static void afterDecode(ZezuzozDeviceCode& code, const boost::json::object&)
    {
        if (!boost::urls::parse_uri(code.verificationUri))
            Wire::detail::fail("verificationUri: not a URL");
    }
};

WIRE_CODING_INSTANTIATE(ZezuzozHealth)
WIRE_CODING_INSTANTIATE(ZezuzozDeviceCode)
WIRE_CODING_INSTANTIATE(ZezuzozSignInResult)
WIRE_CODING_INSTANTIATE(ZezuzozEnrollment)

namespace {

// The server address with the path's segments appended, each encoded as one segment.
boost::urls::url appendPath(const boost::urls::url& server, const ZezuzozAPI::Path& path)
{
    boost::urls::url address = server;
    auto segments = address.segments();
    while (!segments.empty() && segments.back().empty())
        segments.pop_back();
    for (const std::string& segment : path)
        segments.push_back(segment);
    address.remove_query();
    address.remove_fragment();
    return address;
}

// Our own reading of the address's authority, and only when Boost.URL reads the same authority: the
// kit builds every address from its server address with Boost.URL, so a disagreement would garble them.
std::optional<URLAuthority> authorityOf(const boost::urls::url_view_base& address)
{
    auto authority = URLAuthority::read(address.buffer());
    if (!authority || authority->text != address.encoded_authority())
        return std::nullopt;
    return authority;
}

// The hosts that a typed address without a scheme reaches with plain http.
bool namesThisMachine(const URLAuthority& authority)
{
    return authority.host == "localhost" || authority.host == "127.0.0.1" || authority.host == "::1";
}

const ZezuzozAPI::ClientError insecureAddressError{"This factory's address isn't secure: use an https address."};

// Hands an answer known without a transfer to `done` later, as a transfer's would be.
template <class Done, class Value>
HTTPCall later(HTTPTransport& transport, Done done, Value value)
{
    transport.post([done = std::move(done), value = std::move(value)] { done(value); });
    return {};
}

HTTPRequest baseRequest(const boost::urls::url& address, std::string_view method, std::chrono::milliseconds timeout)
{
    HTTPRequest request;
    request.url = std::string(address.buffer());
    request.method = std::string(method);
    request.timeout = timeout;
    return request;
}

} // namespace

ZezuzozAPI::ZezuzozAPI(boost::urls::url server, std::string token) : m_server(std::move(server)), m_token(std::move(token))
{
}

ZezuzozAPI::Result<HTTPRequest> ZezuzozAPI::request(const Path& path, std::string_view method) const
{
    if (!carriesCredentials(m_server))
        return Failure(insecureAddressError);
    HTTPRequest request = baseRequest(appendPath(m_server, path), method, std::chrono::seconds(60));
    request.headers.emplace_back("Authorization", "Bearer " + m_token);
    return request;
}

ZezuzozAPI::Result<std::optional<std::string>> ZezuzozAPI::readAnswer(const HTTPResponse& response)
{
    if (response.status == 204)
        return std::optional<std::string>();
    if (response.status >= 200 && response.status <= 299)
        return std::optional<std::string>(response.body);
    const std::string_view body = UnicodeText::isValidUTF8(response.body) ? response.body : std::string_view();
    const std::string_view trimmed = UnicodeText::trimWhitespace(body);
    if (trimmed.empty() || trimmed.front() == '<')
        return Failure(ClientError{"The server answered " + std::to_string(response.status) + "."});
    return Failure(ClientError{std::string(trimmed)});
}

std::string ZezuzozAPI::describe(const Failure& failure, std::optional<int> responseStatus)
{
    if (responseStatus == 401)
        return "Your sign-in expired.";
    if (const auto* unread = std::get_if<Wire::CodingError>(&failure))
        return "The factory sent something this app doesn't understand (" + unread->message() + ").";
    if (const auto* client = std::get_if<ClientError>(&failure))
        return client->message;
    const auto& transport = std::get<TransportError>(failure);
    switch (transport.code) {
    case TransportError::Code::notConnected: return "You're offline.";
    case TransportError::Code::connectionLost: return "The connection dropped.";
    case TransportError::Code::cannotConnect:
    case TransportError::Code::cannotFindHost: return "Can't reach the factory.";
    case TransportError::Code::timedOut: return "The factory took too long to answer.";
    case TransportError::Code::other: break;
    }
    return transport.description;
}

std::optional<boost::urls::url> ZezuzozAPI::readAddress(std::string_view text)
{
    const auto authority = URLAuthority::read(text);
    if (!authority)
        return std::nullopt;
    const auto parsed = boost::urls::parse_absolute_uri(text);
    if (parsed && parsed->encoded_authority() == authority->text)
        return boost::urls::url(*parsed);
    // Boost.URL reads a name that begins with an IPv4 address as that address, and the rest of the
    // name as the path; the address is rebuilt from our own reading of the name and port.
    if (authority->ipAddress)
        return std::nullopt;
    const std::size_t separator = text.find("://");
    const auto rest = boost::urls::parse_relative_ref(text.substr(separator + 3 + authority->text.size()));
    if (!rest)
        return std::nullopt;
    boost::urls::url address;
    address.set_scheme(text.substr(0, separator));
    const std::string_view written = authority->text;
    const std::size_t colon = written.find(':');
    address.set_encoded_host_name(written.substr(0, colon));
    if (colon != std::string_view::npos)
        address.set_port(written.substr(colon + 1));
    address.set_encoded_path(rest->encoded_path());
    if (rest->has_query())
        address.set_encoded_query(rest->encoded_query());
    if (rest->has_fragment())
        address.set_encoded_fragment(rest->encoded_fragment());
    return address;
}

std::optional<boost::urls::url> ZezuzozAPI::serverURL(std::string_view typed)
{
    std::string text(UnicodeText::trimWhitespace(typed));
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    if (text.empty())
        return std::nullopt;
    const bool hasScheme = text.find("://") != std::string::npos;
    // Without a scheme, the host decides: plain http only for this machine or the local network.
    const std::string candidate = hasScheme ? text : "http://" + text;
    const auto parsed = readAddress(candidate);
    if (!parsed || !parsed->has_authority() || parsed->encoded_host().empty())
        return std::nullopt;
    boost::urls::url address(*parsed);
    const auto authority = authorityOf(address);
    if (!authority)
        return std::nullopt;
    const std::string scheme = UnicodeText::asciiLowercased(address.scheme());
    if (!hasScheme && !namesThisMachine(*authority))
        address.set_scheme("https");
    else if (scheme != "http" && scheme != "https")
        return std::nullopt;
    if (!carriesCredentials(address))
        return std::nullopt;
    return address;
}

boost::urls::url ZezuzozAPI::websocketURL(const boost::urls::url& server, const Path& path)
{
    boost::urls::url address = appendPath(server, path);
    address.set_scheme(UnicodeText::asciiLowercased(server.scheme()) == "https" ? "wss" : "ws");
    return address;
}

bool ZezuzozAPI::carriesCredentials(const boost::urls::url& address)
{
    const auto authority = authorityOf(address);
    if (!authority)
        return false;
    if (authority->scheme == "https" || authority->scheme == "wss")
        return true;
    return (authority->scheme == "http" || authority->scheme == "ws") && authority->loopback;
}

ZezuzozAPI::Result<HTTPRequest> ZezuzozAPI::terminalRequest(const boost::urls::url& server, std::string_view token,
                                                           std::string_view machine, std::string_view session,
                                                           std::optional<int> cols, std::optional<int> rows)
{
    boost::urls::url address = websocketURL(server, {"client", "terminal"});
    if (!carriesCredentials(address))
        return Failure(insecureAddressError);
    auto params = address.params();
    params.append({"machine", machine});
    params.append({"session", session});
    if (cols && rows) {
        params.append({"cols", std::to_string(*cols)});
        params.append({"rows", std::to_string(*rows)});
    }
    HTTPRequest request = baseRequest(address, "GET", std::chrono::seconds(60));
    request.headers.emplace_back("Authorization", "Bearer " + std::string(token));
    return request;
}

HTTPCall ZezuzozAPI::terminalRefusal(HTTPTransport& transport, const TerminalFailure& failure,
                                     std::function<void(std::optional<std::string>)> done)
{
    using Reason = std::optional<std::string>;
    if (failure.closeCode == 4003)
        return later(transport, std::move(done), Reason("Your access to this factory was revoked."));
    if (failure.upgradeStatus != 403)
        return later(transport, std::move(done), Reason());
    if (!failure.originalRequest)
        return later(transport, std::move(done), Reason());
    const auto parsed = boost::urls::parse_absolute_uri(failure.originalRequest->url);
    if (!parsed)
        return later(transport, std::move(done), Reason());
    boost::urls::url address(*parsed);
    address.set_scheme(UnicodeText::asciiLowercased(address.scheme()) == "wss" ? "https" : "http");
    if (!carriesCredentials(address))
        return later(transport, std::move(done), Reason());
    HTTPRequest again = *failure.originalRequest;
    again.url = std::string(address.buffer());
    return transport.send(again, [done = std::move(done)](HTTPTransport::Answer answer) {
        if (answer && answer->status == 403 && !answer->body.empty() && UnicodeText::isValidUTF8(answer->body))
            return done(answer->body);
        done("You can't open terminals on this machine.");
    });
}

HTTPCall ZezuzozAPI::probe(HTTPTransport& transport, const boost::urls::url& server, Completion<Probe> done)
{
    const auto started = std::chrono::steady_clock::now();
    const HTTPRequest request = baseRequest(appendPath(server, {"healthz"}), "GET", std::chrono::seconds(8));
    return load<Health>(transport, request, [started, done = std::move(done)](Result<Health> health) {
        if (!health)
            return done(health.error());
        done(Probe{std::move(*health), std::chrono::steady_clock::now() - started});
    });
}

HTTPCall ZezuzozAPI::startDeviceFlow(HTTPTransport& transport, const boost::urls::url& server, Completion<DeviceCode> done)
{
    if (!carriesCredentials(server))
        return later(transport, std::move(done), Result<DeviceCode>(Failure(insecureAddressError)));
    return load<DeviceCode>(transport, baseRequest(appendPath(server, {"auth", "device", "start"}), "POST", std::chrono::seconds(60)),
                     std::move(done));
}

HTTPCall ZezuzozAPI::pollDeviceFlow(HTTPTransport& transport, const boost::urls::url& server, std::string_view code,
                                    std::string_view deviceLabel, Completion<std::optional<SignInResult>> done)
{
    if (!carriesCredentials(server))
        return later(transport, std::move(done), Result<std::optional<SignInResult>>(Failure(insecureAddressError)));
    HTTPRequest request = baseRequest(appendPath(server, {"auth", "device", "poll"}), "POST", std::chrono::seconds(60));
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = boost::json::serialize(boost::json::object{{"deviceCode", code}, {"label", deviceLabel}});
    return transport.send(request, [server, done = std::move(done)](HTTPTransport::Answer answer) {
        if (!answer)
            return done(Failure(answer.error()));
        if (answer->status == 202)
            return done(std::optional<SignInResult>());
        if (answer->status == 200) {
            auto result = Wire::decodeJSON<SignInResult>(answer->body);
            if (!result)
                return done(Failure(result.error()));
            result->server = server;
            return done(std::optional<SignInResult>(std::move(*result)));
        }
        // An empty or unreadable body still gives the person a sentence to act on.
        if (answer->body.empty() || !UnicodeText::isValidUTF8(answer->body))
            return done(Failure(ClientError{"Sign-in failed (" + std::to_string(answer->status) + ")."}));
        done(Failure(ClientError{answer->body}));
    });
}

void throw_exception_from_error(const ZezuzozAPI::Failure& failure, const boost::source_location& location)
{
    boost::throw_exception(std::runtime_error(ZezuzozAPI::describe(failure)), location);
}
