#include <TarvoZezuzoz/Views/Diff/ReviewExtras.h>

#include <TarvoZezuzoz/Models/Diff/DiffReview.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/Views/Diff/LineComments.h>
#include <TarvoZezuzoz/Views/Diff/ReviewThreadCard.h>

#include <QPointer>

#include <functional>
#include <map>
#include <set>

namespace ReviewExtraIDs {

std::string composer(const LineSelection& selection)
{
    return "composer:" + selection.path + ":" + std::to_string(selection.anchor) + ":" + std::to_string(selection.head);
}

std::string note(const DraftNote& note)
{
    return "note:" + note.id.toString(QUuid::WithoutBraces).toStdString();
}

// A thread that changes on a later load is a new card: the old one shows what was loaded then.
std::string thread(const Wire::ReviewThread& thread)
{
    const auto encoded = Wire::encodeJSON(thread);
    const std::string coded = encoded ? *encoded : thread.id;
    return "thread:" + thread.id + ":" + std::to_string(std::hash<std::string>{}(coded));
}

} // namespace ReviewExtraIDs

namespace {

// The cards under each row of one file, in the order they stack.
using ReviewRowCards = std::map<std::size_t, std::vector<DiffFilesView::Extra>>;

void placeReviewThreads(AppState& state, const std::string& taskID, const DiffFile& file, const std::vector<DiffLine>& rows,
                  const std::vector<Wire::ReviewThread>& threads, ThreadFolds* folds, ReviewRowCards& cards,
                  std::vector<Wire::ReviewThread>& elsewhere)
{
    std::vector<Wire::ReviewThread> own;
    for (const auto& thread : threads)
        if (thread.path == file.path())
            own.push_back(thread);
    DiffReview::Placement placed = DiffReview::place(own, rows);
    for (auto& [row, onRow] : placed.rows)
        for (auto& thread : onRow)
            cards[row].push_back({ReviewExtraIDs::thread(thread), file.path(), row,
                                  [&state, taskID, thread, screenFolds = QPointer<ThreadFolds>(folds)](QWidget* parent) {
                                      return new ReviewThreadCard(state, taskID, thread, parent, screenFolds.data());
                                  }});
    elsewhere.insert(elsewhere.end(), placed.elsewhere.begin(), placed.elsewhere.end());
}

void placeReviewNotes(AppState& state, const std::string& taskID, const DiffFile& file, const std::vector<DiffLine>& rows,
                ReviewRowCards& cards)
{
    for (const DraftNote& note : state.operations().reviewDraft(taskID)->notes()) {
        if (note.note.path != file.path())
            continue;
        const auto row = DiffReview::noteRow(note.note, rows);
        if (!row)
            continue;
        cards[*row].push_back({ReviewExtraIDs::note(note), file.path(), *row, [&state, taskID, note](QWidget* parent) {
                                   return new DraftNoteCard(state, taskID, note, parent);
                               }});
    }
}

void placeReviewComposer(AppState& state, const std::string& taskID, const DiffFile& file, const std::vector<DiffLine>& rows,
                   const LineSelection& selection, ReviewRowCards& cards)
{
    const auto held = selection.clamped(rows.size());
    if (selection.path != file.path() || !held)
        return;
    const auto row = std::size_t(held->last);
    cards[row].push_back({ReviewExtraIDs::composer(selection), file.path(), row, [&state, taskID, selection, rows, path = file.path()](QWidget* parent) {
                              return new LineCommentComposer(state, taskID, path, rows, selection, parent);
                          }});
}

} // namespace

ReviewExtras reviewExtras(AppState& state, const std::string& taskID, const std::vector<DiffFile>& files,
                          const std::vector<Wire::ReviewThread>& threads, const std::optional<LineSelection>& composing,
                          bool showThreads, bool readOnly, ThreadFolds* folds)
{
    ReviewExtras result;
    if (readOnly)
        return result;
    std::set<std::string> shownPaths;
    for (const DiffFile& file : files) {
        shownPaths.insert(file.path());
        const std::vector<DiffLine> rows = DiffReview::rows(file.hunks());
        ReviewRowCards cards;
        if (showThreads)
            placeReviewThreads(state, taskID, file, rows, threads, folds, cards, result.elsewhere);
        placeReviewNotes(state, taskID, file, rows, cards);
        if (composing)
            placeReviewComposer(state, taskID, file, rows, *composing, cards);
        for (auto& [row, onRow] : cards)
            for (auto& extra : onRow)
                result.extras.push_back(std::move(extra));
    }
    if (showThreads)
        for (const auto& thread : threads)
            if (!shownPaths.contains(thread.path))
                result.elsewhere.push_back(thread);
    return result;
}
