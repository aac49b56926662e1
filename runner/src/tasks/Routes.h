#pragma once
// A task's git work: finishing, handing off, cleaning up, its images, its diff and merging it.
// Each order is answered with exactly one reply for its task; an order whose work is not part of this
// build, or whose work failed as a job, gets its failure reply carrying the error. A task token answers
// nothing: the runner asked for it, and it goes at once, in arrival order, to the request waiting for it.
#include "images/Routes.h"
#include "protocol/Inbound.h"
#include "protocol/Row.h"
#include "tasks/Cleanup.h"
#include "tasks/Diff.h"
#include "tasks/Finish.h"
#include "tasks/Handoff.h"
#include "tasks/Merge.h"

#include <spdlog/spdlog.h>
#include <tuple>

namespace tasks::routes {

template <class Kind, class... Answer>
using Row = protocol::Row<Needs, Kind, Answer...>;

namespace in = protocol::inbound;
namespace out = protocol::outbound;
namespace msg = wire::message;
using Reply = std::optional<protocol::Outbound>;
using protocol::Failed;
using protocol::Known;

void token_reply(const Needs& shared, in::TaskToken m);

inline Reply finish_failure(const Known& f, const Failed& why) {
    const auto task = f.text("taskId");
    if (!task) return std::nullopt;
    out::TaskFinished reply;
    reply.taskId = *task;
    reply.branch = f.text("branch").value_or("");
    reply.base = f.text("base");
    reply.message = why.message;
    return reply;
}

inline Reply handoff_failure(const Known& f, const Failed& why) {
    const auto task = f.text("taskId");
    if (!task) return std::nullopt;
    return out::TaskHandedOff{*task, false, std::nullopt, std::nullopt, why.message};
}

inline Reply cleanup_failure(const Known& f, const Failed& why) {
    const auto task = f.text("taskId");
    if (!task) return std::nullopt;
    return out::TaskCleaned{*task, false, f.flag("branchDeleted").value_or(false), why.message};
}

// A fetch this build cannot make reports each asked file as not fetched.
inline Reply images_failure(const Known& f, const Failed& why) {
    const auto req = f.text("reqId");
    if (!req) return std::nullopt;
    out::TaskImagesFetched reply{*req, {}, why.message};
    if (why.cause == protocol::Cause::unavailable)
        for (auto& file : f.texts("files")) reply.got.push_back({std::move(file), std::nullopt, why.message});
    return reply;
}

inline Reply diff_failure(const Known& f, const Failed& why) {
    const auto task = f.text("taskId");
    if (!task) return std::nullopt;
    msg::TaskDiff reply;
    reply.taskId = *task;
    reply.message = why.message;
    return protocol::Outbound(wire::RunnerMessage(std::move(reply)));
}

inline Reply merge_check_failure(const Known& f, const Failed& why) {
    const auto task = f.text("taskId");
    if (!task) return std::nullopt;
    msg::TaskMergeCheck reply;
    reply.taskId = *task;
    reply.message = why.message;
    return protocol::Outbound(wire::RunnerMessage(std::move(reply)));
}

inline Reply merge_failure(const Known& f, const Failed& why) {
    const auto task = f.text("taskId");
    if (!task) return std::nullopt;
    return out::TaskMerged{*task, false, std::nullopt, why.message, f.text("branch")};
}

inline void log_finish(const in::TaskFinish& m) { spdlog::info("finishing task {} in {}", m.taskId, m.cwd); }
inline void log_handoff(const in::TaskHandoff& m) { spdlog::info("handing task {} off from {}", m.taskId, m.cwd); }
inline void log_cleanup(const in::TaskCleanup& m) { spdlog::info("cleaning up task {} in {}", m.taskId, m.cwd); }
inline void log_images(const in::TaskImages& m) {
    spdlog::info("fetching {} asked image(s) for task {}", m.files.size(), m.taskId);
}
inline void log_merge_check(const in::TaskMergeCheck& m) {
    spdlog::info("checking whether task {} still merges into {}", m.taskId, m.base);
}
inline void log_merge(const in::TaskMerge& m) { spdlog::info("merging task {} into {}", m.taskId, m.base); }

inline constexpr auto rows = std::tuple{
    Row<in::TaskFinish, out::TaskFinished>{.handler = &tasks::run, .failure = finish_failure, .log = log_finish},
    Row<in::TaskHandoff, out::TaskHandedOff>{.handler = &tasks::run_handoff, .failure = handoff_failure,
                                            .log = log_handoff},
    Row<in::TaskCleanup, out::TaskCleaned>{.handler = &run_cleanup, .failure = cleanup_failure,
                                           .log = log_cleanup},
    protocol::Row<images::routes::Needs, in::TaskImages, out::TaskImagesFetched>{
        .handler = &images::routes::fetch, .failure = images_failure, .log = log_images},
    Row<in::TaskDiff, msg::TaskDiff>{.handler = &run_diff, .failure = diff_failure},
    Row<in::TaskMergeCheck, msg::TaskMergeCheck>{.handler = &run_merge_check,
                                                 .failure = merge_check_failure,
                                                 .log = log_merge_check},
    Row<in::TaskMerge, out::TaskMerged>{.handler = &run_merge, .failure = merge_failure,
                                        .log = log_merge},
    Row<in::TaskToken>{.handler = &token_reply, .waits = protocol::Waits::nobody},
};

}  // namespace tasks::routes
