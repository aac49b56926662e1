#pragma once

// The client's authenticated HTTP calls to the signed-in factory: every call carries the bearer
// token, fails with "Not signed in." while no factory is signed in, and hands back nothing when the
// answer arrives after a sign-in, switch or sign-out (it belongs to a factory that is gone).

#include <TarvoZezuzoz/Live/ZezuzozClientLink.h>

#include <TarvoKit/Client/ZezuzozAPI.h>
#include <TarvoKit/Wire/JSONValue.h>

#include <string_view>

class ZezuzozRequests {
public:
    // An answer whose content is not used: any JSON document.
    using Empty = Wire::JSONValue;
    using Enrollment = ZezuzozAPI::Enrollment;

    static constexpr std::string_view notSignedIn = "Not signed in.";

    explicit ZezuzozRequests(ZezuzozClientLink& link) : m_link(link) {}

    // The factory's API for the signed-in factory, or the "Not signed in." failure.
    ZezuzozAPI::Result<ZezuzozAPI> signedIn() const;

    // Sends an authenticated request to `path` below the server address and reads the answer as T.
    template <class T>
    HTTPCall api(const ZezuzozAPI::Path& path, std::string_view method, ZezuzozAPI::Completion<T> done)
    {
        auto api = signedIn();
        if (!api) {
            fail(std::move(done), api.error());
            return {};
        }
        return api->load<T>(m_link.transport(), path, method, current(std::move(done)));
    }

    // Sends a request made elsewhere and reads the answer as T, under the same generation rule.
    template <class T>
    HTTPCall load(const HTTPRequest& request, ZezuzozAPI::Completion<T> done)
    {
        return ZezuzozAPI::load<T>(m_link.transport(), request, current(std::move(done)));
    }

    // Sends a request made elsewhere and hands back the raw answer, under the same generation rule.
    HTTPCall send(const HTTPRequest& request, HTTPTransport::Completion done);

    // Fails later, through the transport's executor, never inside the caller's call.
    template <class T>
    void fail(ZezuzozAPI::Completion<T> done, ZezuzozAPI::Failure failure)
    {
        m_link.transport().post([done = std::move(done), failure = std::move(failure)] { done(failure); });
    }

    // `done`, dropped when the answer comes under another generation than this call's.
    template <class Done>
    auto current(Done done)
    {
        return [link = &m_link, generation = m_link.generation(), done = std::move(done)](auto answer) {
            if (link->generation() == generation)
                done(std::move(answer));
        };
    }

    HTTPCall removeIcon(ZezuzozAPI::Completion<Empty> done);
    HTTPCall clearName(ZezuzozAPI::Completion<Empty> done);
    // Sets the factory's display name; the new name arrives over the live socket like any change.
    HTTPCall setName(const std::string& name, ZezuzozAPI::Completion<Empty> done);
    HTTPCall enrollmentCode(ZezuzozAPI::Completion<Enrollment> done);

    ZezuzozClientLink& link() { return m_link; }
    const ZezuzozClientLink& link() const { return m_link; }

private:
    ZezuzozClientLink& m_link;
};
