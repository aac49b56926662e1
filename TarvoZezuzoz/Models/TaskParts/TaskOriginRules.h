#pragma once

// Where a task came from: split off another task, scouted while working on one (perhaps from one of
// its review findings), or its follow-up. Each origin names the other task; what a click on that
// name may open is decided here, since the value comes from the factory.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TaskOriginRules {

// What a click on an origin's name opens.
enum class Target {
    // The app's own task with that id.
    task,
    // An http or https address, in the browser.
    web,
    // Nothing: an address of any other kind is shown as plain text.
    none,
};

struct Entry {
    std::string symbol;
    std::string label;
    std::string id;
    std::optional<std::string> note;
    Target target = Target::task;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// The value cut at its first "#" that ends a non-empty piece; empty pieces are dropped.
std::vector<std::string> pieces(std::string_view value);
// The task's origins in the order split, scouted, follow-up; a value with no piece names nothing
// and gives no entry.
std::vector<Entry> entries(const ZezuzozTask& task);
Target target(std::string_view id);

} // namespace TaskOriginRules
