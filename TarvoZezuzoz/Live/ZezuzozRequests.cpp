#include <TarvoZezuzoz/Live/ZezuzozRequests.h>

#include <TarvoKit/Wire/CodingImpl.h>

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

ZezuzozAPI::Result<ZezuzozAPI> ZezuzozRequests::signedIn() const
{
    auto server = m_link.server();
    auto token = m_link.token();
    if (!server || !token)
        return ZezuzozAPI::Failure(ZezuzozAPI::ClientError{std::string(notSignedIn)});
    return ZezuzozAPI(std::move(*server), std::move(*token));
}

HTTPCall ZezuzozRequests::send(const HTTPRequest& request, HTTPTransport::Completion done)
{
    return m_link.transport().send(request, current(std::move(done)));
}

HTTPCall ZezuzozRequests::removeIcon(ZezuzozAPI::Completion<Empty> done)
{
    return api<Empty>({"api", "icon"}, "DELETE", std::move(done));
}

HTTPCall ZezuzozRequests::clearName(ZezuzozAPI::Completion<Empty> done)
{
    return api<Empty>({"api", "name"}, "DELETE", std::move(done));
}

HTTPCall ZezuzozRequests::setName(const std::string& name, ZezuzozAPI::Completion<Empty> done)
{
    auto api = signedIn();
    if (!api) {
        fail(std::move(done), api.error());
        return {};
    }
    auto request = api->request({"api", "name"}, "PUT");
    if (!request) {
        fail(std::move(done), request.error());
        return {};
    }
    request->headers.emplace_back("Content-Type", "application/json");
    request->body = boost::json::serialize(boost::json::object{{"name", name}});
    return load<Empty>(*request, std::move(done));
}

HTTPCall ZezuzozRequests::enrollmentCode(ZezuzozAPI::Completion<Enrollment> done)
{
    return api<Enrollment>({"api", "machines", "enroll"}, "POST", std::move(done));
}
