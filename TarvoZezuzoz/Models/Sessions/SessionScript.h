#pragma once

// The rules of a demo task's scripted session: the agent's fixed replies, the lines written when
// the wheel changes hands, the opening transcript of each sample task, who may drive and what the
// pane's title bar says. Nothing here reaches a factory.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/Machine.h>
#include <TarvoZezuzoz/Models/Sessions/SessionTranscript.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SessionScript {

// How long the agent seems to think before its scripted reply.
inline constexpr std::chrono::milliseconds replyDelay{900};

// The text without spaces and tabs at either end; line breaks stay.
std::string trimmed(std::string_view text);
// The agent's scripted answer to a line the person typed.
std::string reply(std::string_view text);
// The agent's line after the person picked `option` for its question.
std::string answerFollowUp(std::string_view option);

std::string tookWheelLine(const Agent& me, const std::optional<Agent>& agent);
std::string handedBackLine(const std::optional<Agent>& agent);
std::string handedBackActivity(const std::optional<Agent>& agent);

// "codex" for the Tarvo-5 persona, else "claude".
std::string agentCommand(const ZezuzozTask& task);
// The session's opening lines for the task, before anything added during this run.
std::vector<TermLine> transcript(const ZezuzozTask& task, const std::string& cli);

// Where the task runs: its machine and its (non-review) session there.
struct Placement {
    const Machine* machine = nullptr;
    const Session* session = nullptr;
};
Placement placement(const std::vector<Machine>& machines, std::string_view taskID);

// Whether `me` may take the wheel: only where the task runs, and there when the task or the machine
// is theirs, or the slot is a team or lent one.
bool canDrive(const ZezuzozTask& task, const Placement& where, const Agent& me);
// Me first, then the teammate when they view or own the task.
std::vector<Agent> watchers(const ZezuzozTask& task);
std::string watchingText(std::size_t count);

// The command that attaches to the task's tmux window on its machine, as it is copied and shown;
// every word that a shell would read differently is quoted.
std::string attachCommand(std::string_view machine, std::string_view taskID);
// The task id as tmux window names and worktree folders write it.
std::string lowerID(std::string_view taskID);
// A word a POSIX shell reads back unchanged.
std::string shellWord(std::string_view word);

} // namespace SessionScript
