#include "fs_browse/Routes.h"

#include <spdlog/spdlog.h>

namespace fs_browse::routes {

protocol::Outbound listing_answer(std::string reqId, std::string path, const errors::Result<Listing>& listing,
                                  std::optional<std::string> created) {
    protocol::outbound::FsListing message;
    message.reqId = std::move(reqId);
    if (listing) {
        message.path = listing->path;
        message.entries = listing->entries;
        message.truncated = listing->truncated;
        message.created = std::move(created);
    } else {
        message.path = std::move(path);
        message.error = listing.error().chain();
    }
    return message;
}

protocol::Outbound list(const Needs&, const in::FsList& m) {
    auto home = fs_browse::home();
    return listing_answer(m.reqId, m.path, home ? fs_browse::list(m.path, m.hidden, *home)
                                                : errors::Result<Listing>(home.error()));
}

protocol::Outbound make(const Needs&, const in::FsMkdir& m) {
    auto home = fs_browse::home();
    if (!home) return listing_answer(m.reqId, m.path, home.error());
    auto made = fs_browse::mkdir(m.path, *home);
    if (!made) return listing_answer(m.reqId, m.path, made.error());
    spdlog::info("created folder {}", made->created);
    return listing_answer(m.reqId, m.path, made->listing, made->created);
}

}  // namespace fs_browse::routes
