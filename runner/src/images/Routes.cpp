#include "images/Routes.h"

#include "images/Images.h"

namespace images::routes {

boost::asio::awaitable<void> fetch(Needs shared, const protocol::inbound::TaskImages& m) {
    const auto fetched = co_await fetch_for(shared.origin, m.taskId, m.files);
    protocol::outbound::TaskImagesFetched reply{m.reqId, {}, std::nullopt};
    for (const auto& image : fetched) reply.got.push_back(as_reply(image));
    shared.outbox->emit(std::move(reply));
}

}  // namespace images::routes
