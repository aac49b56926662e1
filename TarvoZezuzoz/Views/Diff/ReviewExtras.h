#pragma once

// What the review screen shows among the rows of its files besides the code: the comment composer
// under the rows being commented on, the cards of the task's unsent comments and the cards of the
// pull request's review threads, each under the row it belongs to. Threads that land on no row of
// the files shown are handed back, so the screen can list them above the files.

#include <TarvoZezuzoz/Models/Diff/LineSelection.h>
#include <TarvoZezuzoz/State/ReviewDraft.h>
#include <TarvoZezuzoz/Views/Diff/DiffFilesView.h>

#include <TarvoKit/Client/DiffFile.h>
#include <TarvoKit/Wire/ReviewThreads.h>

#include <optional>
#include <string>
#include <vector>

class AppState;
class ThreadFolds;

struct ReviewExtras {
    std::vector<DiffFilesView::Extra> extras;
    std::vector<Wire::ReviewThread> elsewhere;
};

// `threads`: the task's review threads, wherever the screen read them from. `composing`: the
// selection the composer is open for, none while it is closed. Under one row the thread cards come
// first, then the note cards in draft order, then the composer. A read-only screen (one commit on
// its own) shows none of them. A note whose line the rows no longer show sits after the file's
// last row; a composer past the last row sits after it too. The thread cards read and flip their
// folds in `folds`, the screen's, when one is given.
ReviewExtras reviewExtras(AppState& state, const std::string& taskID, const std::vector<DiffFile>& files,
                          const std::vector<Wire::ReviewThread>& threads, const std::optional<LineSelection>& composing,
                          bool showThreads, bool readOnly, ThreadFolds* folds = nullptr);

// The ids the extras carry, so the screen and tests can find the widgets made for them.
namespace ReviewExtraIDs {
std::string composer(const LineSelection& selection);
std::string note(const DraftNote& note);
std::string thread(const Wire::ReviewThread& thread);
} // namespace ReviewExtraIDs
