#include "proxy/Routes.h"


namespace proxy::routes {

void request(const Needs& shared, in::HttpRequest m) { shared.proxy->request(std::move(m)); }

void request_body(const Needs& shared, in::HttpRequestBody m) {
    shared.proxy->request_body(m.reqId, m.data, m.end);
}

void ack(const Needs& shared, in::HttpAck m) { shared.proxy->ack(m.reqId, m.bytes); }

void cancel(const Needs& shared, in::HttpCancel m) { shared.proxy->cancel(m.reqId); }

}  // namespace proxy::routes
