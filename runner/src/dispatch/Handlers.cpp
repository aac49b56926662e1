#include "dispatch/Handlers.h"

#include "folder/Folder.h"
#include "media/Media.h"
#include "runtime/Blocking.h"

#include <boost/asio/post.hpp>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace dispatch {

namespace asio = boost::asio;
namespace out = protocol::outbound;

namespace {

std::string not_here(std::string_view type) { return fmt::format("{} isn't available in this build yet.", type); }

// Runs `job` on the blocking pool and queues what it answers; a job that fails as a job still answers,
// with `failed` built from its failure.
template <class Job, class Failed>
void on_worker(const Shared& shared, Job job, Failed failed) {
    asio::post(runtime::blocking_pool(), [shared, job = std::move(job), failed = std::move(failed)]() mutable {
        std::optional<protocol::Outbound> answer;
        try {
            answer.emplace(job());
        } catch (const std::exception& failure) {
            answer.emplace(failed(failure.what()));
        }
        shared.sessions.emit(std::move(*answer));
    });
}

}  // namespace

protocol::Outbound fs_listing(std::string reqId, std::string path, const errors::Result<fs_browse::Listing>& listing,
                              std::optional<std::string> created) {
    out::FsListing message;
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

void log_unavailable(std::string_view type) { spdlog::warn("{}", not_here(type)); }

void route(const Shared& shared, in::FsList m) {
    on_worker(
        shared,
        [m] {
            auto home = fs_browse::home();
            return fs_listing(m.reqId, m.path, home ? fs_browse::list(m.path, m.hidden, *home)
                                                    : errors::Result<fs_browse::Listing>(home.error()));
        },
        [m](std::string failure) { return fs_listing(m.reqId, m.path, errors::Error(std::move(failure))); });
}

void route(const Shared& shared, in::FsMkdir m) {
    on_worker(
        shared,
        [m] {
            auto home = fs_browse::home();
            if (!home) return fs_listing(m.reqId, m.path, home.error());
            auto made = fs_browse::mkdir(m.path, *home);
            if (!made) return fs_listing(m.reqId, m.path, made.error());
            spdlog::info("created folder {}", made->created);
            return fs_listing(m.reqId, m.path, made->listing, made->created);
        },
        [m](std::string failure) { return fs_listing(m.reqId, m.path, errors::Error(std::move(failure))); });
}

void route(const Shared& shared, in::FolderFiles m) {
    folder_request(shared, m.reqId, [path = m.path](std::filesystem::path home) {
        return folder::files(std::move(home), path);
    });
}

void route(const Shared& shared, in::FolderStatus m) {
    folder_request(shared, m.reqId, [path = m.path](std::filesystem::path home) {
        return folder::status(std::move(home), path);
    });
}

void route(const Shared& shared, in::FolderDiff m) {
    folder_request(shared, m.reqId, [m](std::filesystem::path home) {
        return folder::diff(std::move(home), m.path, m.file, m.oldFile);
    });
}

void route(const Shared& shared, in::FolderRead m) {
    folder_request(shared, m.reqId, [m](std::filesystem::path home) {
        return runtime::blocking([m, home = std::move(home)] { return folder::read(m.path, m.file, home); });
    });
}

// The session's current folder comes from the session registry, which this build does not have, so
// relative paths are resolved against "cwd" alone.
void route(const Shared& shared, in::FileStat m) {
    on_worker(
        shared,
        [m, sessions = shared.sessions] {
            media::Stat stat;
            // A path relative to a session is relative to the folder its pane is in now.
            const auto session_folder = m.session ? sessions.current_dir(*m.session) : std::nullopt;
            auto home = fs_browse::home();
            if (!home) stat.error = home.error().chain();
            else stat = media::stat(m.path, media::base_dir(session_folder, m.cwd, *home), *home);
            return out::FileInfo{m.reqId, std::move(stat)};
        },
        [m](std::string failure) {
            media::Stat stat;
            stat.error = std::move(failure);
            return out::FileInfo{m.reqId, std::move(stat)};
        });
}

void route(const Shared& shared, in::FileRead m) {
    on_worker(
        shared,
        [m] {
            auto home = fs_browse::home();
            if (!home) return out::FileChunk{m.reqId, protocol::Failure{home.error().chain()}};
            auto chunk = media::read(m.path, m.offset, m.length, *home);
            if (!chunk) return out::FileChunk{m.reqId, protocol::Failure{chunk.error().chain()}};
            return out::FileChunk{m.reqId, std::move(*chunk)};
        },
        [m](std::string failure) { return out::FileChunk{m.reqId, protocol::Failure{std::move(failure)}}; });
}

// Whether this runner may be replaced is the self-updater's to say; without it a restart is refused, so a
// runner that its service would not start again never ends itself.
void route(const Shared& shared, in::RunnerRestart) {
    shared.sessions.emit(out::RunnerRestartStatus{"Can't restart: " + not_here("runner.restart")});
}

}  // namespace dispatch
