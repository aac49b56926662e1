#pragma once

// The generated tasks the benchmarks measure with: a plain task, a discussed one as a busy
// organisation's snapshot holds it, and such an organisation's snapshot.

#include <TarvoKit/Client/LiveConnection.h>
#include <TarvoKit/Wire/Members.h>
#include <TarvoKit/Wire/Protocol.h>
#include <TarvoKit/Wire/ServerToClient.h>
#include <TarvoKit/Wire/ServerToClientSnapshot.h>
#include <TarvoKit/Wire/Task.h>

#include <cstddef>
#include <string>

namespace bench {

inline Wire::Task generatedTask(std::size_t i)
{
    Wire::Task task;
    task.id = "ZEZ-" + std::to_string(i);
    task.goal = "goal-" + std::to_string(i % 40);
    task.title = "Make the export of report " + std::to_string(i) + " finish under load";
    task.state = i % 3 == 0 ? Wire::TaskState::merged : Wire::TaskState::building;
    task.owner = "member" + std::to_string(i % 25);
    task.createdAt = 1'700'000'000'000 + i * 1000;
    task.updatedAt = task.createdAt + 500;
    task.events = {{"planner", "Planned the change", task.createdAt, {}}, {"builder", "Opened a pull request", task.updatedAt, {}}};
    task.stages = {{Wire::TaskState::planning, std::nullopt, task.createdAt, task.createdAt + 100, std::nullopt}};
    return task;
}

inline Wire::Comment generatedComment(std::size_t task, std::size_t n)
{
    Wire::Comment comment;
    comment.id = "c" + std::to_string(task) + "-" + std::to_string(n);
    comment.author = "member" + std::to_string((task + n) % 25);
    comment.text = "Looked at the retry path again: the queue drains before the lock is released, so the "
                   "second writer waits for the first as it should. @member3 can you confirm on staging?";
    comment.at = 1'700'000'000'000 + task * 1000 + n;
    return comment;
}

// A task as a busy organisation's snapshot holds it: a brief, reviews and a thread of comments.
inline Wire::Task discussedTask(std::size_t i)
{
    Wire::Task task = generatedTask(i);
    task.brief = "The nightly export of large reports times out when more than a few hundred rows change at once. "
                 "Batch the writes, keep the order of the rows, and report progress to the person who asked.";
    task.reviews = {"member" + std::to_string((i + 1) % 25)};
    for (std::size_t n = 0; n < 4; ++n)
        task.comments.push_back(generatedComment(i, n));
    return task;
}

// 25 members, 40 goals and `taskCount` discussed tasks, signed in as member0.
inline Wire::ServerToClientSnapshot organisation(std::size_t taskCount)
{
    Wire::ServerToClientSnapshot snapshot;
    snapshot.org = "acme";
    snapshot.me.login = "member0";
    for (std::size_t m = 0; m < 25; ++m) {
        Wire::Member member;
        member.login = "member" + std::to_string(m);
        member.name = "Member " + std::to_string(m);
        snapshot.members.push_back(member);
    }
    for (std::size_t g = 0; g < 40; ++g) {
        Wire::Goal goal;
        goal.id = "goal-" + std::to_string(g);
        goal.name = "Goal " + std::to_string(g);
        goal.color = "#2F6FEB";
        goal.lead = "member" + std::to_string(g % 25);
        snapshot.goals.push_back(goal);
    }
    for (std::size_t i = 0; i < taskCount; ++i)
        snapshot.tasks.push_back(discussedTask(i));
    snapshot.protocolVersion = Wire::protocolVersion;
    return snapshot;
}

// How many discussed tasks the largest organisation has whose snapshot one frame holds: its text is
// just under the largest message the client takes (about 35,000 tasks). The factory cannot send a
// larger one in one frame, so the app never holds more tasks than this from a snapshot.
inline std::size_t tasksInLargestFrame()
{
    static const std::size_t count = [] {
        std::size_t size = Wire::encodeJSON(Wire::ServerToClient(organisation(0)))->size();
        for (std::size_t tasks = 0;; ++tasks) {
            // Each task after the first brings a comma too.
            const std::size_t next = Wire::encodeJSON(discussedTask(tasks))->size() + 1;
            if (size + next >= LiveConnection::maximumMessageSize)
                return tasks;
            size += next;
        }
    }();
    return count;
}

}  // namespace bench
