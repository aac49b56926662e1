#pragma once
// Requests the factory relays to a web app on this machine, their bodies, credits and cancels. They are
// taken at once, in arrival order; the answers come from the request's own task.
#include "protocol/Inbound.h"
#include "protocol/Row.h"
#include "proxy/Proxy.h"

#include <boost/describe/class.hpp>
#include <cstdint>
#include <memory>
#include <tuple>

namespace proxy::routes {

// What the proxy handlers are given.
struct Needs {
    std::shared_ptr<proxy::Proxy> proxy;
};
BOOST_DESCRIBE_STRUCT(Needs, (), (proxy))

template <class Kind, class... Answer>
using Row = protocol::Row<Needs, Kind, Answer...>;

namespace in = protocol::inbound;
namespace out = protocol::outbound;

// The status that tells the browser why: a request that did not read is the browser's fault, one this
// build cannot forward is not implemented, and one whose answer could not be passed on a bad gateway.
constexpr std::uint16_t status_for(protocol::Cause cause) {
    switch (cause) {
    case protocol::Cause::unreadable: return 400;
    case protocol::Cause::unavailable: return 501;
    case protocol::Cause::failed: return 500;
    case protocol::Cause::oversized: return 502;
    }
    return 500;
}

inline std::optional<protocol::Outbound> request_failure(const protocol::Known& f, const protocol::Failed& why) {
    const auto req = f.text("reqId");
    if (!req) return std::nullopt;
    return out::HttpError{*req, status_for(why.cause), why.message};
}

void request(const Needs& shared, in::HttpRequest m);
void request_body(const Needs& shared, in::HttpRequestBody m);
void ack(const Needs& shared, in::HttpAck m);
void cancel(const Needs& shared, in::HttpCancel m);

inline constexpr auto rows = std::tuple{
    Row<in::HttpRequest, out::HttpResponse, out::HttpResponseBody>{.handler = &request,
                                                                   .failure = request_failure},
    Row<in::HttpRequestBody, out::HttpResponse, out::HttpResponseBody>{.handler = &request_body,
                                                                       .failure = request_failure},
    Row<in::HttpAck>{.handler = &ack, .waits = protocol::Waits::nobody},
    Row<in::HttpCancel>{.handler = &cancel, .waits = protocol::Waits::nobody},
};

}  // namespace proxy::routes
