#include "media/Routes.h"

#include "fs_browse/FsBrowse.h"
#include "media/Media.h"

namespace media::routes {

namespace out = protocol::outbound;

protocol::Outbound stat(const Needs& shared, const in::FileStat& m) {
    Stat info;
    // A path relative to a session is relative to the folder its pane is in now.
    // The reader took the session's id only as a UUID.
    const auto session_folder =
        m.session ? shared.sessions.current_dir(wire::Uuid::parse(*m.session).value()) : std::nullopt;
    auto home = fs_browse::home();
    if (!home) info.error = home.error().chain();
    else info = media::stat(m.path, base_dir(session_folder, m.cwd, *home), *home);
    return out::FileInfo{m.reqId, std::move(info)};
}

protocol::Outbound read(const Needs&, const in::FileRead& m) {
    auto home = fs_browse::home();
    if (!home) return out::FileChunk{m.reqId, protocol::Failure{home.error().chain()}};
    auto chunk = media::read(m.path, m.offset, m.length, *home);
    if (!chunk) return out::FileChunk{m.reqId, protocol::Failure{chunk.error().chain()}};
    return out::FileChunk{m.reqId, std::move(*chunk)};
}

}  // namespace media::routes
