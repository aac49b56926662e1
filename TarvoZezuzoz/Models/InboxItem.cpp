#include <TarvoZezuzoz/Models/InboxItem.h>

#include <string>
#include <unordered_map>

std::string_view name(InboxItem::Kind kind)
{
    static constexpr std::array<std::string_view, allInboxKinds.size()> names{"mention", "approval", "question",
        "failing", "review"};
    return names[static_cast<std::size_t>(kind)];
}

std::string InboxItem::id() const
{
    std::string text = std::string(name(kind)) + "-" + commentID.value_or(taskID);
    if (repeat > 0)
        text += "-" + std::to_string(repeat + 1);
    return text;
}

// Two items share an id before numbering exactly when they share the kind and the subject: each
// kind counts its subjects, without writing the ids out.
void numberRepeats(std::vector<InboxItem>& items)
{
    std::array<std::unordered_map<std::string_view, int>, allInboxKinds.size()> seen;
    for (InboxItem& item : items)
        item.repeat = seen[static_cast<std::size_t>(item.kind)][item.commentID ? *item.commentID : item.taskID]++;
}
