#pragma once

// Intake requests as the app presents and changes them: where a request came from in words, a
// glyph and a colour; the demo imitations of what the factory and the requester answer; and how a
// request's tickets join a task.

#include <TarvoZezuzoz/Models/ColorPair.h>
#include <TarvoZezuzoz/Models/IntakeRequest.h>
#include <TarvoZezuzoz/Models/TaskState.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <TarvoKit/Client/IntakeBrief.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace IntakeRules {

// "Slack #tarvo-requests", "Linear", "Jira", "the API".
std::string label(const IntakeSource& source);
// The source's system symbol.
std::string_view glyph(const IntakeSource& source);
// A chat source begins its label with "Slack".
bool isChat(const IntakeSource& source);
// The source's fixed colour; the API's is the theme's muted text colour.
ColorPair color(const IntakeSource& source);
std::string_view glyph(TicketLink::System system);
ColorPair color(TicketLink::System system);

// The keys of the tickets joined by `separator`.
std::string keys(const std::vector<TicketLink>& tickets, std::string_view separator);

ThreadMessage botMessage(std::string text);
ThreadMessage message(const Agent& author, std::string text);

// The demo's edits of one request.
void accept(IntakeRequest& request, const std::string& taskID, const std::optional<std::string>& agent);
void attached(IntakeRequest& request, const std::string& taskID);
void asked(IntakeRequest& request, std::string question);
void answered(IntakeRequest& request);
void declined(IntakeRequest& request, const Agent& me);
// The request's tickets join the task, each key once, and the task's activity says so first.
void attach(ZezuzozTask& task, const IntakeRequest& request, const Agent& me);
// "Linked 3 tickets to BIL-91".
std::string attachToast(const IntakeRequest& request, const std::string& taskID);
// "Dana replied in Slack #tarvo-requests".
std::string replyToast(const IntakeRequest& request);
// The brief a task made from the request starts with.
std::string brief(const IntakeRequest& request);

// An accepted request's task counts as finished when merged, cancelled or closed.
bool isFinished(std::optional<TaskState> state);
// The words a gap is asked with: "Quick question: which app version?"; a gap that is already a
// question keeps its one question mark.
std::string gapQuestion(std::string_view gap);
// The reply field's text as it is sent: spaces and tabs gone from both ends.
std::string trimmedReply(std::string_view text);

// A stretch of a thread message to mark: a mention ("@dana") or a task or ticket reference
// ("BIL-91"), in bytes of the message's UTF-8 text.
struct MarkedSpan {
    std::size_t start = 0;
    std::size_t length = 0;
    bool mention = false;
    friend bool operator==(const MarkedSpan&, const MarkedSpan&) = default;
};
// The words split at spaces, commas, full stops and parentheses that begin with "@" or read like
// "BIL-91" in full, each marked as a whole word only: the "@b" of "a@b" or the "ENG-1" of "ENG-1x"
// stays plain wherever else it stands alone. Spans in text order.
std::vector<MarkedSpan> markedSpans(std::string_view text);

} // namespace IntakeRules
