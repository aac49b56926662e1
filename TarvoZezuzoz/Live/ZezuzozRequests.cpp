#include <TarvoZezuzoz/Live/ZezuzozRequests.h>

#include <TarvoKit/Wire/CodingImpl.h>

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

HTTPCall ZezuzozRequests::enrollmentCode(ZezuzozAPI::Completion<Enrollment> done)
{
    return api<Enrollment>({"api", "machines", "enroll"}, "POST", std::move(done));
}
