#pragma once

// Shared ground of the conversion tests: one fixed moment to judge ages against, and protocol
// records with only what a test sets.

#include <TarvoZezuzoz/Live/LiveAdapter.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace LiveAdapterTesting {

// 2026-12-17 12:00:00 UTC.
inline constexpr std::uint64_t nowMs = 1'797'508'800'000;
inline const LiveAdapter::TimePoint now{std::chrono::milliseconds(nowMs)};

inline constexpr std::uint64_t secondsAgo(std::uint64_t seconds)
{
    return nowMs - seconds * 1000;
}

inline Wire::Task task(Wire::TaskState state = Wire::TaskState::building)
{
    Wire::Task task;
    task.id = "t1";
    task.goal = "g1";
    task.title = "Sign-in page";
    task.state = state;
    task.owner = "linnea";
    task.createdAt = nowMs;
    task.updatedAt = nowMs;
    return task;
}

inline Wire::PlanStep step(std::optional<Wire::StepProgress> progress = std::nullopt)
{
    Wire::PlanStep step;
    step.text = "Do a thing";
    step.file = "src/thing.cpp";
    step.progress = std::move(progress);
    return step;
}

inline std::vector<Wire::PlanStep> plan(std::size_t steps, std::size_t done)
{
    std::vector<Wire::PlanStep> list;
    for (std::size_t i = 0; i < steps; ++i)
        list.push_back(step(i < done ? Wire::StepProgress::done : Wire::StepProgress::pending));
    return list;
}

inline Wire::Worker worker(Wire::Role role = Wire::Role::builder)
{
    return Wire::Worker{role, "claude", "m1", "s1", nowMs};
}

inline Wire::AutoReview reviewEndingIn(Wire::ReviewVerdict verdict, std::uint32_t rounds = 1)
{
    Wire::AutoReview review;
    review.maxRounds = 3;
    for (std::uint32_t number = 1; number <= rounds; ++number)
        review.rounds.push_back(Wire::ReviewRound{number, number == rounds ? verdict : Wire::ReviewVerdict::changesRequested,
            0, nowMs, std::nullopt, std::nullopt, std::nullopt});
    return review;
}

inline Wire::CICheck check(std::string name, Wire::CheckStatus status)
{
    return Wire::CICheck{std::move(name), std::move(status), std::nullopt, true, std::nullopt};
}

inline Wire::PullRequest pullRequest(std::vector<Wire::CICheck> checks = {})
{
    Wire::PullRequest pr;
    pr.number = 42;
    pr.state = Wire::PRState::open;
    pr.branch = "t1-sign-in";
    pr.base = "main";
    pr.checks = std::move(checks);
    return pr;
}

inline std::vector<Wire::Member> members()
{
    return {Wire::Member{"linnea", "Linnea Dorvan", {}, "admin", {}, {}, {}},
        Wire::Member{"oskar", std::nullopt, {}, "member", {}, {}, {}},
        Wire::Member{"oskar", "Second Oskar", {}, "member", {}, {}, {}},
        Wire::Member{"planner", "Not The Planner", {}, "member", {}, {}, {}},
        Wire::Member{"Planner", "Capital Planner", {}, "member", {}, {}, {}}};
}

} // namespace LiveAdapterTesting
