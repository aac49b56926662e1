#pragma once
// The thumbnail watch: which sessions the factory shows as thumbnails, and those it needs whole again.
// Inline, so the thumbnails reporter sees the watch in arrival order.
#include "protocol/Inbound.h"
#include "protocol/Row.h"

#include <tuple>

namespace thumbs::routes {

namespace in = protocol::inbound;

void watch(const dispatch::Shared& shared, in::ThumbsWatch m);

inline constexpr auto rows = std::tuple{
    protocol::Row<in::ThumbsWatch, protocol::outbound::Thumb>{
        .handler = &watch, .waits = protocol::Waits::nobody, .stale_offline = true},
};

}  // namespace thumbs::routes
