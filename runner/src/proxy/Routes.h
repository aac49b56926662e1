#pragma once
// Requests the factory relays to a web app on this machine, their bodies, credits and cancels. They are
// taken at once, in arrival order; the answers come from the request's own task.
#include "protocol/Inbound.h"
#include "protocol/Row.h"

#include <cstdint>
#include <tuple>

namespace proxy::routes {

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

void request(const dispatch::Shared& shared, in::HttpRequest m);
void request_body(const dispatch::Shared& shared, in::HttpRequestBody m);
void ack(const dispatch::Shared& shared, in::HttpAck m);
void cancel(const dispatch::Shared& shared, in::HttpCancel m);

inline constexpr auto rows = std::tuple{
    protocol::Row<in::HttpRequest, out::HttpResponse, out::HttpResponseBody>{.handler = &request,
                                                                             .failure = request_failure},
    protocol::Row<in::HttpRequestBody, out::HttpResponse, out::HttpResponseBody>{.handler = &request_body,
                                                                                 .failure = request_failure},
    protocol::Row<in::HttpAck>{.handler = &ack, .waits = protocol::Waits::nobody},
    protocol::Row<in::HttpCancel>{.handler = &cancel, .waits = protocol::Waits::nobody},
};

}  // namespace proxy::routes
