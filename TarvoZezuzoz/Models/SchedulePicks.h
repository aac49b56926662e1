#pragma once

// The moments the schedule popover offers, in order: the coming midnight, an hour from now, and nine
// in the morning tomorrow, each with its label.

#include <QDateTime>

#include <string>
#include <string_view>
#include <vector>

struct SchedulePick {
    std::string label;
    QDateTime moment;
};

namespace SchedulePicks {

std::vector<SchedulePick> picks(const QDateTime& now);
// The first pick whose lower-cased label starts with `word` (compared as written), else the first.
SchedulePick matching(std::string_view word, const QDateTime& now);

} // namespace SchedulePicks
