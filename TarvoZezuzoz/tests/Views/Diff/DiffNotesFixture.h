#pragma once

// Line comments, note cards, thread cards and the review bar over the app state: in demo mode on
// tasks the test writes, or signed in to the fake factory over a real socket, where what the bar
// sends is read back from the factory's side. Widgets are real and offscreen.

#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>
#include <TarvoZezuzoz/Models/Diff/DiffReview.h>
#include <TarvoZezuzoz/Views/Diff/LineComments.h>
#include <TarvoZezuzoz/Views/Diff/ReviewBar.h>
#include <TarvoZezuzoz/Views/Diff/ReviewThreadCard.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QLineEdit>
#include <QTest>

#include <memory>

namespace diffnotestest {

using livetest::waitUntil;

inline DiffHunk sampleHunk()
{
    return DiffHunk(10, 20, "", std::nullopt,
                    std::vector<std::string>{" keep", "-gone", "+came", "+also", " tail", "+const x = 1;"});
}

// The rows of one file, as the review screen counts them.
inline std::vector<DiffLine> sampleRows()
{
    return DiffReview::rows({sampleHunk()});
}

inline Wire::ReviewNote reviewNote(std::string path, std::uint32_t start, std::uint32_t end, std::string text)
{
    Wire::ReviewNote note;
    note.path = std::move(path);
    note.start = start;
    note.end = end;
    note.snippet = "+came";
    note.text = std::move(text);
    return note;
}

class DiffNotesFixture : public statetest::TaskActionFixture {
protected:
    static constexpr auto taskID = "T-7";

    // A task an agent is building, so it can take a review.
    void useReviewTask(std::string id = taskID)
    {
        auto task = statetest::sampleTask(std::move(id), TaskState::building);
        task.agent = Agent{"Ada", ColorPair::fromHex(0x3366CC, 0x6699FF)};
        useTasks({task});
    }

    // A live task t1 that an agent is building.
    void goLiveWithReviewTask()
    {
        auto first = livetest::snapshot();
        first.tasks.front().state = Wire::TaskState::building;
        first.tasks.front().agent = "ada";
        goLiveWith(std::move(first));
    }

    std::unique_ptr<LineCommentComposer> composer(LineSelection selection, std::string task = taskID)
    {
        auto made = std::make_unique<LineCommentComposer>(state(), std::move(task), "src/a.ts", sampleRows(), std::move(selection));
        made->resize(560, made->sizeHint().height());
        made->show();
        return made;
    }

    std::shared_ptr<ReviewDraft> draft(const std::string& task = taskID) { return state().operations().reviewDraft(task); }

    template <class T = QWidget>
    static T* child(const QWidget& parent, const char* name)
    {
        return parent.findChild<T*>(QString::fromLatin1(name));
    }

    static void type(QWidget& editor, const QString& text)
    {
        editor.setFocus();
        QTest::keyClicks(&editor, text);
    }

    static void pressControlReturn(QWidget& editor)
    {
        QTest::keyClick(&editor, Qt::Key_Return, Qt::ControlModifier);
    }
};

} // namespace diffnotestest
