#pragma once

// A review screen of one task, made offscreen at a size the test picks: over the sample changes in
// demo mode, or over the fake factory on a real socket.

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Diff/DiffReview.h>
#include <TarvoZezuzoz/Views/Diff/DiffFileTree.h>
#include <TarvoZezuzoz/Views/Diff/DiffFilesView.h>
#include <TarvoZezuzoz/Views/Diff/DiffToolbar.h>
#include <TarvoZezuzoz/Views/Diff/DiffView.h>
#include <TarvoZezuzoz/Views/Diff/ReviewBar.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QCoreApplication>

#include <memory>

namespace diffscreentest {

namespace fake = tarvo::fake;

inline std::string diffOf(const std::string& path, const std::string& added = "new")
{
    return "diff --git a/" + path + " b/" + path + "\n--- a/" + path + "\n+++ b/" + path +
        "\n@@ -1,2 +1,2 @@\n keep\n-old\n+" + added + "\n";
}

inline std::vector<std::string> pathsOf(const std::vector<DiffFile>& files)
{
    std::vector<std::string> paths;
    for (const auto& file : files)
        paths.push_back(file.path());
    return paths;
}

class DiffScreenFixture : public statetest::TaskActionFixture {
protected:
    static constexpr const char* twoCommits =
        R"([{"sha":"aaaa111122223333444455556666777788889999","subject":"First","author":"ada","at":1700000000000,)"
        R"("added":1,"removed":1,"files":[{"path":"a.txt","added":1,"removed":1}],"patch":"","truncated":false},)"
        R"({"sha":"bbbb111122223333444455556666777788889999","subject":"Second","author":"ada","at":1700000000000,)"
        R"("added":1,"removed":1,"files":[{"path":"b.txt","added":1,"removed":1}],"patch":"","truncated":true}])";

    // A fresh screen for the task; an earlier one is gone first.
    DiffView& open(const std::string& id, QSize size = {1200, 800})
    {
        m_view.reset();
        m_view = std::make_unique<DiffView>(state(), id);
        m_view->resize(size);
        m_view->show();
        settle();
        return *m_view;
    }
    DiffView& view() { return *m_view; }
    void closeView() { m_view.reset(); }
    // Lets queued refreshes run.
    void settle()
    {
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }
    bool waitFor(const std::function<bool()>& done)
    {
        return livetest::waitUntil([&] {
            settle();
            return done();
        });
    }

    // The live task t1 in review, with a change set of `added` lines (diff key "+added-1").
    static Wire::ServerToClientSnapshot withChanges(std::uint32_t added, bool pullRequest = false)
    {
        auto first = livetest::snapshot();
        first.tasks[0].state = Wire::TaskState::reviewing;
        first.tasks[0].diff = Wire::Diff{added, 1, {"a"}};
        if (pullRequest)
            first.tasks[0].pr = Wire::PullRequest{.number = 7, .url = "https://example.com/pr/7", .branch = "t1", .base = "main"};
        return first;
    }
    static std::string keyFor(std::uint32_t added) { return "+" + std::to_string(added) + "-1"; }
    // The factory moves t1 to another change set, applied at once as if it had just arrived.
    void changeDiff(std::uint32_t added)
    {
        client().apply(Wire::ServerToClient{Wire::ServerToClientTaskUpdated{withChanges(added).tasks[0]}});
        ASSERT_TRUE(waitFor([&] { return state().taskSource().task("t1") && state().taskSource().task("t1")->diffKey == keyFor(added); }));
    }
    int requestsTo(const std::string& path)
    {
        const auto all = factory.requests();
        return int(std::ranges::count_if(all, [&](const fake::HttpRequest& request) { return request.path == path; }));
    }

private:
    std::unique_ptr<DiffView> m_view;
};

} // namespace diffscreentest
