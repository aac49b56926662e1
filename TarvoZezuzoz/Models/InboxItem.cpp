#include <TarvoZezuzoz/Models/InboxItem.h>

std::string_view name(InboxItem::Kind kind)
{
    static constexpr std::array<std::string_view, allInboxKinds.size()> names{"mention", "approval", "question",
        "failing", "review"};
    return names[static_cast<std::size_t>(kind)];
}

std::string InboxItem::id() const
{
    return std::string(name(kind)) + "-" + commentID.value_or(taskID);
}
