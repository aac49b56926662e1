#include "proxy/Routes.h"

#include "dispatch/Handle.h"

namespace proxy::routes {

void request(const dispatch::Shared& shared, in::HttpRequest m) { shared.proxy->request(std::move(m)); }

void request_body(const dispatch::Shared& shared, in::HttpRequestBody m) {
    shared.proxy->request_body(m.reqId, m.data, m.end);
}

void ack(const dispatch::Shared& shared, in::HttpAck m) { shared.proxy->ack(m.reqId, m.bytes); }

void cancel(const dispatch::Shared& shared, in::HttpCancel m) { shared.proxy->cancel(m.reqId); }

}  // namespace proxy::routes
