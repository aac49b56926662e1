#pragma once

// Where a task's time went: its age, how much of it was working, waiting and idle, and a
// per-state breakdown for display, computed afresh from the task's stage spans at a given time.

#include <TarvoKit/Wire/Task.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct TaskTimes {
    struct Stage {
        Wire::TaskState stage = Wire::TaskState::drafting;
        std::uint64_t total = 0;
        std::uint64_t queued = 0;
        std::uint64_t hand = 0;
        std::uint64_t question = 0;
        // Some span of this state has not ended yet.
        bool open = false;

        std::string id() const { return std::string(stage.rawValue()); }
        // All of the time for awaitingApproval, otherwise the queued, hand and question parts.
        std::uint64_t waiting() const;
        friend bool operator==(const Stage&, const Stage&) = default;
    };

    std::uint64_t total = 0;
    std::uint64_t working = 0;
    std::uint64_t waiting = 0;
    std::uint64_t idle = 0;
    std::vector<Stage> stages;
    // Some span was worked out afterwards rather than recorded as it happened.
    bool estimated = false;

    TaskTimes(const Wire::Task& task, std::chrono::system_clock::time_point now);
    TaskTimes(std::uint64_t createdAt, const std::vector<Wire::StageSpan>& spans, std::chrono::system_clock::time_point now);

    // Short text for a duration in milliseconds: "59s", "1h 30m", "1d 1h".
    static std::string format(std::uint64_t ms);
    bool hasBreakdown() const { return !stages.empty(); }

    friend bool operator==(const TaskTimes&, const TaskTimes&) = default;
};
