#include "dispatch/Handle.h"

#include "dispatch/Kinds.h"
#include "runtime/Blocking.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace dispatch {

namespace asio = boost::asio;

namespace {

// Answers the request with its row's failure reply, when it has one.
template <class Row>
void answer_failure(const Shared& shared, const Row& row, const typename Row::Payload& request,
                    protocol::Failed why) {
    if (!protocol::given(row.failure)) return;
    if (auto reply = row.failure(protocol::RecordFields<typename Row::Payload>(request), why))
        shared.outbox->emit(std::move(*reply));
}

void refuse_unavailable(const Shared& shared, const auto& row, const auto& request) {
    auto message = fmt::format("{} isn't available in this build yet.", row.literal);
    spdlog::warn("{}", message);
    answer_failure(shared, row, request, {protocol::Cause::unavailable, std::move(message)});
}

// A task that stops with an exception still answers, with the failure reply.
template <class Row>
asio::awaitable<void> run_task(Shared shared, const Row& row, typename Row::Payload request) {
    const auto task = std::get<protocol::Task<typename Row::Given, typename Row::Payload>>(row.handler);
    std::optional<protocol::Failed> failed;
    try {
        co_await task(given<typename Row::Given>(shared), request);
    } catch (const std::exception& failure) {
        failed = protocol::Failed{protocol::Cause::failed, failure.what()};
    }
    if (failed) answer_failure(shared, row, request, std::move(*failed));
}

// Runs the job on the blocking pool and queues what it answers; a job that fails as a job still answers,
// with the failure reply.
template <class Row>
void run_pooled(const Shared& shared, const Row& row, typename Row::Payload request) {
    const auto job = std::get<protocol::Pooled<typename Row::Given, typename Row::Payload>>(row.handler);
    // The job keeps the handlers' executor busy, so that the runtime outlives the answer it queues.
    asio::post(runtime::blocking_pool(), [busy = asio::make_work_guard(shared.executor), shared, &row, job,
                                          request = std::move(request)] {
        try {
            shared.outbox->emit(job(given<typename Row::Given>(shared), request));
        } catch (const std::exception& failure) {
            answer_failure(shared, row, request, {protocol::Cause::failed, failure.what()});
        }
    });
}

template <class Kind>
void route(const Shared& shared, Kind message) {
    const auto& row = table::row_of<Kind>();
    using Needs = typename std::remove_cvref_t<decltype(row)>::Given;
    if (protocol::given(row.log)) row.log(message);
    std::visit(
        [&](auto handler) {
            using Handler = decltype(handler);
            if constexpr (std::is_same_v<Handler, std::monostate>) {
                refuse_unavailable(shared, row, message);
            } else if constexpr (std::is_same_v<Handler, protocol::Inline<Needs, Kind>>) {
                handler(given<Needs>(shared), std::move(message));
            } else if constexpr (std::is_same_v<Handler, protocol::Task<Needs, Kind>>) {
                shared.tasks->spawn(std::string(row.literal), run_task(shared, row, std::move(message)));
            } else {
                run_pooled(shared, row, std::move(message));
            }
        },
        row.handler);
}

}  // namespace

void handle(const Shared& shared, std::string_view text) {
    auto decoded = protocol::decode(text);
    if (!decoded.message) {
        spdlog::warn("bad message from hub: {}", decoded.error);
        return;
    }
    handle(shared, std::move(*decoded.message));
}

void handle(const Shared& shared, protocol::Inbound message) {
    std::visit(
        [&]<class Kind>(Kind& m) {
            if constexpr (!std::is_same_v<Kind, protocol::inbound::Unknown>) route(shared, std::move(m));
        },
        message);
}

}  // namespace dispatch
