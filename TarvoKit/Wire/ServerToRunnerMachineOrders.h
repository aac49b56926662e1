#pragma once

// The factory's orders to a runner about the machine it runs on: share a port on the tailnet, remove
// a worktree, list or make folders, read a folder's git work and a file's metadata and bytes, capture
// a session's screen, carry on an HTTP request's body, fetch a task's images and look at the agents'
// usage. The runner alone reads them; the kit knows their kinds as unknown ones.
// Optional fields start absent, so a designated initializer may leave them out.

#include <TarvoKit/Wire/Coding.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

// "port.share": serve a listening port on the tailnet.
struct ServerToRunnerPortShare {
    std::uint16_t port = 0;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerPortShare, (), (port))

// "port.unshare": stop serving it.
struct ServerToRunnerPortUnshare {
    std::uint16_t port = 0;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerPortUnshare, (), (port))

// "worktree.remove": remove a worktree, and the session it belonged to when named.
struct ServerToRunnerWorktreeRemove {
    std::string path;
    std::optional<std::string> session{};
    // Remove it even with uncommitted work.
    bool force = false;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerWorktreeRemove, (), (path, session, force))

// "fs.list": the folders of a folder; an empty path is the home folder.
struct ServerToRunnerFsList {
    std::string reqId;
    std::string path;
    bool hidden = false;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerFsList, (), (reqId, path, hidden))

// "fs.mkdir": make a folder, answered with the listing of the new folder.
struct ServerToRunnerFsMkdir {
    std::string reqId;
    std::string path;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerFsMkdir, (), (reqId, path))

// "folder.files": the files git knows in a folder.
struct ServerToRunnerFolderFiles {
    std::string reqId;
    std::string path;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerFolderFiles, (), (reqId, path))

// "folder.status": a folder's branch and changed files.
struct ServerToRunnerFolderStatus {
    std::string reqId;
    std::string path;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerFolderStatus, (), (reqId, path))

// "folder.diff": one changed file's diff; `oldFile` names a renamed file's former path.
struct ServerToRunnerFolderDiff {
    std::string reqId;
    std::string path;
    std::string file;
    std::optional<std::string> oldFile{};
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerFolderDiff, (), (reqId, path, file, oldFile))

// "folder.read": one file of a folder.
struct ServerToRunnerFolderRead {
    std::string reqId;
    std::string path;
    std::string file;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerFolderRead, (), (reqId, path, file))

// "file.stat": a file's metadata; a relative path is taken from `cwd`, or from the session's folder.
struct ServerToRunnerFileStat {
    std::string reqId;
    std::string path;
    std::optional<std::string> cwd{};
    std::optional<std::string> session{};
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerFileStat, (), (reqId, path, cwd, session))

// "file.read": a chunk of a file's bytes.
struct ServerToRunnerFileRead {
    std::string reqId;
    std::string path;
    std::uint64_t offset = 0;
    std::uint64_t length = 524288;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerFileRead, (), (reqId, path, offset, length))

// "session.capture": the last lines of a session's screen as text.
struct ServerToRunnerSessionCapture {
    std::string reqId;
    std::string id;
    std::uint32_t lines = 200;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerSessionCapture, (), (reqId, id, lines))

// "http.request.body": more of a relayed request's body, base64.
struct ServerToRunnerHttpRequestBody {
    std::string reqId;
    std::string data;
    bool end = false;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerHttpRequestBody, (), (reqId, data, end))

// "http.ack": the factory has passed on `bytes` more of a response's body.
struct ServerToRunnerHttpAck {
    std::string reqId;
    std::uint32_t bytes = 0;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerHttpAck, (), (reqId, bytes))

// "http.cancel": the browser went away.
struct ServerToRunnerHttpCancel {
    std::string reqId;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerHttpCancel, (), (reqId))

// "task.images": fetch a task's images into its worktree.
struct ServerToRunnerTaskImages {
    std::string reqId;
    std::string taskId;
    std::vector<std::string> files;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerTaskImages, (), (reqId, taskId, files))

// "usage.config": whether the runner may ask the agent for its usage.
struct ServerToRunnerUsageConfig {
    bool claudeCheck = true;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerUsageConfig, (), (claudeCheck))

// "usage.refresh": read one agent's usage now.
struct ServerToRunnerUsageRefresh {
    std::string agent;
};
BOOST_DESCRIBE_STRUCT(ServerToRunnerUsageRefresh, (), (agent))

} // namespace Wire

WIRE_DEFAULTS(Wire::ServerToRunnerWorktreeRemove, force)
WIRE_DEFAULTS(Wire::ServerToRunnerFsList, path, hidden)
WIRE_DEFAULTS(Wire::ServerToRunnerFileRead, offset, length)
WIRE_DEFAULTS(Wire::ServerToRunnerSessionCapture, lines)
WIRE_DEFAULTS(Wire::ServerToRunnerHttpRequestBody, data, end)
WIRE_DEFAULTS(Wire::ServerToRunnerTaskImages, files)
WIRE_DEFAULTS(Wire::ServerToRunnerUsageConfig, claudeCheck)

// The runner names sessions by UUID and knows none whose id is not one.
WIRE_STRICT_UUID(Wire::ServerToRunnerFileStat, session)
WIRE_STRICT_UUID(Wire::ServerToRunnerSessionCapture, id)

WIRE_CODING(Wire::ServerToRunnerPortShare)
WIRE_CODING(Wire::ServerToRunnerPortUnshare)
WIRE_CODING(Wire::ServerToRunnerWorktreeRemove)
WIRE_CODING(Wire::ServerToRunnerFsList)
WIRE_CODING(Wire::ServerToRunnerFsMkdir)
WIRE_CODING(Wire::ServerToRunnerFolderFiles)
WIRE_CODING(Wire::ServerToRunnerFolderStatus)
WIRE_CODING(Wire::ServerToRunnerFolderDiff)
WIRE_CODING(Wire::ServerToRunnerFolderRead)
WIRE_CODING(Wire::ServerToRunnerFileStat)
WIRE_CODING(Wire::ServerToRunnerFileRead)
WIRE_CODING(Wire::ServerToRunnerSessionCapture)
WIRE_CODING(Wire::ServerToRunnerHttpRequestBody)
WIRE_CODING(Wire::ServerToRunnerHttpAck)
WIRE_CODING(Wire::ServerToRunnerHttpCancel)
WIRE_CODING(Wire::ServerToRunnerTaskImages)
WIRE_CODING(Wire::ServerToRunnerUsageConfig)
WIRE_CODING(Wire::ServerToRunnerUsageRefresh)
