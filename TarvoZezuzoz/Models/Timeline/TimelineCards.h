#pragma once

// What the timeline's cards and lines say: the name, verb, file and anchor chips and link of a comment
// card, the verb of a request card, the words of an event line and of a thread's replies.

#include <TarvoZezuzoz/Models/Diff/DiffReview.h>
#include <TarvoZezuzoz/Models/TaskCompanions.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <QUrl>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TimelineCards {

struct CommentCard {
    std::string name;
    bool github = false;
    std::string verb;
    // The file chip of a line comment.
    std::optional<DiffReview::Anchor> file;
    // The quoted code and the words under it, for a line comment that opens with a fence.
    std::optional<DiffReview::SnippetComment> split;
    // The anchor chip, for a comment on no file.
    std::optional<std::string> anchorLabel;
    // The comment's own page on GitHub: https only, exactly as received.
    std::optional<QUrl> link;
};

// "You" for the person using the app, else the author's first name.
std::string cardName(const Agent& author, const Agent& me);
CommentCard commentCard(const Comment& comment, const Agent& me);
// "asked <agent> for a change", "the agent" when nobody works on the task.
std::string requestVerb(const ZezuzozTask& task);

// The actor of an event line: "You" for the person using the app (by name or identity), an agent's full name or a person's first name when `who` is
// known, else `who` as written.
std::string eventName(const ActivityItem& line, const std::optional<Agent>& who, const Agent& me);
// The line's text with its first character lower-cased, to follow the name.
std::string eventText(const ActivityItem& line);

// "You", an agent's full name, or a person's first name.
std::string replyName(const Agent& author, const Agent& me);
// "Reply", or "Reply · <n>" once the thread has replies.
std::string replyButtonTitle(std::size_t count);
// The file chip's help: the path, and the lines after a comma when there are any.
std::string fileChipHelp(const DiffReview::Anchor& file);

enum class SnippetTint { none, added, removed };
// The snippet's lines, empty ones kept.
std::vector<std::string> snippetLines(std::string_view snippet);
// Only the first character decides.
SnippetTint snippetTint(std::string_view line);

// Only an https address with a host opens from a comment: what the factory relays from GitHub must not
// start a local program or reach a file.
std::optional<QUrl> safeLink(const std::optional<std::string>& url);

} // namespace TimelineCards
