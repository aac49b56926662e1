#include <TarvoZezuzoz/Models/InboxItem.h>

#include <map>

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

void numberRepeats(std::vector<InboxItem>& items)
{
    std::map<std::string, int> seen;
    for (InboxItem& item : items) {
        item.repeat = 0;
        item.repeat = seen[item.id()]++;
    }
}
