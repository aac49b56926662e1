#pragma once

// The inbox screen's rules: how each kind of item is presented, the header sentence, what the kind
// filter and the "For you" / "Team" scope show, and how the two values move. The screen keeps only
// these two values; everything else is derived from the inbox each time it is drawn.

#include <TarvoZezuzoz/Models/InboxItem.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace InboxScreen {

struct KindLook {
    std::string_view groupTitle;
    std::string_view chipLabel;
    std::string_view symbol;
    std::string_view actionLabel;
    bool strongAction = false;
};

const KindLook& look(InboxItem::Kind kind);

// "Nothing is waiting on you." / "3 things across 2 goals are waiting on the team."
std::string headerLine(int count, int goals, bool mine);

struct Scope {
    // None is All.
    std::optional<InboxItem::Kind> filter;
    // "For you"; false is "Team".
    bool mineOnly = true;

    friend bool operator==(const Scope&, const Scope&) = default;
};

// Whether the item waits on the person.
using IsMine = std::function<bool(const InboxItem& item)>;

// What one drawing of the screen shows, derived from the inbox in its order. It holds positions
// into the one inbox it was derived from rather than copies, so that a switch of scope or filter
// over thousands of items copies none of them.
struct Shown {
    // The inbox derived from, shared with whoever holds it.
    InboxItems inbox = std::make_shared<const std::vector<InboxItem>>();
    // The scope's items: the person's only under "For you".
    std::vector<std::size_t> items;
    // One list per kind, in kind order, of the scope's items of that kind.
    std::vector<std::pair<InboxItem::Kind, std::vector<std::size_t>>> groups;
    // The kinds the filter lets through that have items, in kind order.
    std::vector<InboxItem::Kind> shownKinds;
    // The task of every item shown, each once, first occurrence kept.
    std::vector<std::string> rowTasks;
    int goalCount = 0;
    // The person's items in the whole inbox, for the "For you" count.
    int mineCount = 0;

    const InboxItem& item(std::size_t position) const { return (*inbox)[position]; }
    const std::vector<std::size_t>& positions(InboxItem::Kind kind) const;
    std::size_t count(InboxItem::Kind kind) const { return positions(kind).size(); }
    // The scope's items of this kind.
    std::vector<InboxItem> list(InboxItem::Kind kind) const;
    // The items shown, group after group.
    std::vector<InboxItem> shownItems() const;
};

// The goals counted are those the items carry, each id once.
Shown derive(InboxItems inbox, const Scope& scope, const IsMine& isMine);
Shown derive(const std::vector<InboxItem>& inbox, const Scope& scope, const IsMine& isMine);

// A chip click: the chip's kind, none for "All"; chips never toggle.
Scope choosingKind(Scope scope, std::optional<InboxItem::Kind> kind);
// A scope click, also on the scope already chosen, clears the filter.
Scope choosingScope(Scope scope, bool mineOnly);
// A filter whose kind has no items left falls back to All.
Scope settled(Scope scope, const Shown& shown);
// The scripted demo's word: "team" chooses Team, any other word "For you".
Scope fromDemoWord(Scope scope, std::string_view word);

// The item the primary action acts on for a task: the first shown item about it.
std::optional<InboxItem> primaryItem(const Shown& shown, const std::string& taskID);

// "You're all caught up" details, and the secondary action's title when there is one.
std::string caughtUpDetail(bool mine);
std::optional<std::string> caughtUpAction(bool mine, std::size_t teamCount);

} // namespace InboxScreen
