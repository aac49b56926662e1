#pragma once
// The thumbnail watch: which sessions the factory shows as thumbnails, and those it needs whole again.
// Inline, so the thumbnails reporter sees the watch in arrival order.
#include "protocol/Inbound.h"
#include "protocol/Row.h"
#include "thumbs/Watched.h"

#include <boost/describe/class.hpp>
#include <memory>
#include <tuple>

namespace thumbs::routes {

// What the thumbs handlers are given.
struct Needs {
    std::shared_ptr<thumbs::Table> thumbs;
};
BOOST_DESCRIBE_STRUCT(Needs, (), (thumbs))

template <class Kind, class... Answer>
using Row = protocol::Row<Needs, Kind, Answer...>;

namespace in = protocol::inbound;

void watch(const Needs& shared, in::ThumbsWatch m);

inline constexpr auto rows = std::tuple{
    Row<in::ThumbsWatch, protocol::outbound::Thumb>{
        .handler = &watch, .waits = protocol::Waits::nobody, .stale_offline = true},
};

}  // namespace thumbs::routes
