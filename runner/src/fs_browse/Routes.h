#pragma once
// Listing folders and making them for the folder picker, on the blocking pool; both answer with one
// "fs.listing", which carries the error when the work failed.
#include "base/Errors.h"
#include "fs_browse/FsBrowse.h"
#include "protocol/Inbound.h"
#include "protocol/Row.h"

#include <boost/describe/class.hpp>
#include <tuple>

namespace fs_browse::routes {

// The browsing handlers are given no service: they read and make the user's folders alone.
struct Needs {};
BOOST_DESCRIBE_STRUCT(Needs, (), ())

template <class Kind, class... Answer>
using Row = protocol::Row<Needs, Kind, Answer...>;

namespace in = protocol::inbound;

protocol::Outbound list(const Needs& shared, const in::FsList& m);
protocol::Outbound make(const Needs& shared, const in::FsMkdir& m);

// The "fs.listing" answer for a listing or creation outcome.
protocol::Outbound listing_answer(std::string reqId, std::string path, const errors::Result<Listing>& listing,
                                  std::optional<std::string> created = {});

inline std::optional<protocol::Outbound> listing_failure(const protocol::Known& f, const protocol::Failed& why) {
    const auto req = f.text("reqId");
    if (!req) return std::nullopt;
    return protocol::outbound::FsListing{*req, f.text("path").value_or(""), {}, false, std::nullopt, why.message};
}

inline constexpr auto rows = std::tuple{
    Row<in::FsList, protocol::outbound::FsListing>{.handler = &list, .failure = listing_failure},
    Row<in::FsMkdir, protocol::outbound::FsListing>{.handler = &make, .failure = listing_failure},
};

}  // namespace fs_browse::routes
