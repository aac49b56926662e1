#pragma once

// The message of the confirmation before a task is cancelled: what cancelling stops (its running
// session, its open pull request, a pending review or plan approval, an open question), then that
// its branch stays.

#include <string>

struct ZezuzozTask;

namespace CancelText {

// One or two sentences, shown as plain text.
std::string stops(const ZezuzozTask& task);

} // namespace CancelText
