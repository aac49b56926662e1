#pragma once
// What a file is and its bytes, for the viewers, on the blocking pool: "file.info" and "file.chunk" carry
// the error when the work failed.
#include "protocol/Inbound.h"
#include "protocol/Row.h"
#include "sessions/Sessions.h"

#include <boost/describe/class.hpp>
#include <tuple>

namespace media::routes {

// What the media handlers are given.
struct Needs {
    sessions::Sessions sessions;
};
BOOST_DESCRIBE_STRUCT(Needs, (), (sessions))

template <class Kind, class... Answer>
using Row = protocol::Row<Needs, Kind, Answer...>;

namespace in = protocol::inbound;

protocol::Outbound stat(const Needs& shared, const in::FileStat& m);
protocol::Outbound read(const Needs& shared, const in::FileRead& m);

inline std::optional<protocol::Outbound> stat_failure(const protocol::Known& f, const protocol::Failed& why) {
    const auto req = f.text("reqId");
    if (!req) return std::nullopt;
    protocol::outbound::FileInfo reply{*req, {}};
    reply.stat.error = why.message;
    return reply;
}

inline std::optional<protocol::Outbound> read_failure(const protocol::Known& f, const protocol::Failed& why) {
    const auto req = f.text("reqId");
    if (!req) return std::nullopt;
    return protocol::outbound::FileChunk{*req, protocol::Failure{why.message}};
}

inline constexpr auto rows = std::tuple{
    Row<in::FileStat, protocol::outbound::FileInfo>{.handler = &stat, .failure = stat_failure},
    Row<in::FileRead, protocol::outbound::FileChunk>{.handler = &read, .failure = read_failure},
};

}  // namespace media::routes
