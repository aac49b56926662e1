#pragma once

// The review screen of a task's changes: the bar with the commit picker, the strip of a picked
// commit, the changed-file tree beside every file's hunks, and the review bar. Signed in to a factory
// it shows the task's current change set as the client loaded it (all changes, or one commit's), and
// while that is loading, failed or empty it says so: a change set other than the task's current one
// never shows as current. Without a factory it shows the sample changes. The scripted demo drives it
// with "DiffView.demo" notices.

#include <TarvoZezuzoz/Models/Diff/LineSelection.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <TarvoKit/Client/DiffFile.h>
#include <TarvoKit/Wire/ReviewThreads.h>

#include <QStringList>
#include <QWidget>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class AppState;
class DiffCommitStrip;
class DiffFilesView;
class DiffFileTree;
class DiffResizeHandle;
class DiffToolbar;
class EmptyStateView;
class Hairline;
class LineCommentComposer;
class QStackedWidget;
class ReviewBar;
class Spinner;
class ThreadFolds;
struct ZezuzozTask;

class DiffView final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* demoNotice = "DiffView.demo";
    static constexpr std::chrono::milliseconds sampleHunkDelay{600};

    // What the file column shows.
    enum class Status { files, loading, empty, failed };

    DiffView(AppState& state, std::string taskID, QWidget* parent = nullptr);
    ~DiffView() override;

    // Stays hidden while no task has its id.
    void setVisible(bool visible) override;

    const std::string& taskID() const { return m_taskID; }
    Status status() const { return m_status; }
    // The task's commits, the files on show (all changes or the picked commit's) and the threads.
    std::vector<DiffCommit> commits() const;
    std::vector<DiffFile> files() const;
    std::vector<Wire::ReviewThread> threads() const;
    // The picked commit's hash, also one the commit list lacks; none for all changes.
    const std::optional<std::string>& commit() const { return m_commit; }
    // A known commit is under review: no comments, marks or threads then.
    bool readOnly() const;
    const std::string& selected() const { return m_selected; }
    std::optional<DiffFile> current() const;
    // The hunks drawn for a file: its own, else those loaded for it in demo mode.
    std::vector<DiffHunk> hunks(const DiffFile& file) const;
    const std::set<std::string>& loadingPaths() const { return m_loading; }
    bool showThreads() const { return m_showThreads; }
    // The selected rows of the shown files: the person's, or the demo's.
    std::optional<LineSelection> selection() const;
    // The rows a comment is being written on.
    const std::optional<LineSelection>& composing() const { return m_composing; }
    // Opens the composer under the rows; nothing while one commit is reviewed.
    void startComment(const LineSelection& rows);
    // Threads that land on no row of the shown files, shown above them.
    std::vector<Wire::ReviewThread> threadsElsewhere() const { return m_elsewhere; }
    double treeWidth() const;
    // The screen's `toggledThreads`: the folds the reader flipped, by thread id.
    ThreadFolds& threadFolds() const { return *m_threadFolds; }

    // Shows all changes (none) or one commit; the same choice again changes nothing.
    void choose(const std::optional<std::string>& sha);
    // Through all changes and then each commit, held at either end.
    void stepCommit(int delta);
    // Shows the file, and in demo mode asks for hunks it lacks.
    void pick(const DiffFile& file);
    void setShowThreads(bool shown);
    void setTreeWidth(double width);
    // Asks once more for what failed to load.
    void retry();
    // One demo step: its verb and arguments.
    void playDemo(const QStringList& parts);

    DiffToolbar* toolbar() const { return m_toolbar; }
    DiffCommitStrip* commitStrip() const { return m_strip; }
    DiffFileTree* fileTree() const { return m_tree; }
    DiffResizeHandle* resizeHandle() const { return m_handle; }
    DiffFilesView* filesView() const { return m_filesView; }
    ReviewBar* reviewBar() const { return m_reviewBar; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // Any of what the screen shows changed: for tests and the task page.
    void shownChanged();

private:
    // What the files column was last given, so that an unchanged change set is not laid out again.
    struct Shown {
        std::string key;
        const void* data = nullptr;
        std::size_t size = 0;
        std::size_t loadedCount = 0;
        std::string path;

        friend bool operator==(const Shown&, const Shown&) = default;
    };

    QWidget* buildBody(QWidget* frame);
    QStackedWidget* buildPages(QWidget* parent);
    void connectParts();
    bool signedIn() const;
    // The list on show, shared with the client (or the sample files' own).
    DiffFileList shownList() const;
    const std::vector<DiffFile>& shownFiles() const;
    std::string filesKey() const;
    const ZezuzozTask* task() const;
    std::optional<std::string> diffKey() const;
    std::string commitKey(const std::string& sha) const;
    Status loadStatus() const;
    void loadFor();
    void loadHunks(const DiffFile& file);
    void scheduleRefresh();
    void refresh();
    void refreshBody(const std::vector<DiffFile>& files);
    void refreshFiles(const std::vector<DiffFile>& files);
    std::vector<DiffFile> sampleFilesWithLoadedHunks() const;
    void refreshExtras(const std::vector<DiffFile>& files, const std::vector<DiffFile>& alone);
    void refreshElsewhere();
    QWidget* makeComposer(const LineSelection& rows, QWidget* parent);
    void endComposing();
    void setComposerAside();
    void showStatus(Status status);
    void demoSelect(const std::vector<std::string>& parts);
    void demoType(const std::string& text);
    void demoAdd();
    void demoScroll(const std::string& rest);
    void scrollToRow(const std::string& path, std::size_t row);
    void placeHandle();
    void dragTree(double translation);
    LineCommentComposer* composer() const;
    void onDemo(const QString& name, const QVariant& object);

    AppState& m_state;
    std::string m_taskID;
    std::string m_selected;
    bool m_selectedChosen = false;
    std::optional<std::string> m_commit;
    std::map<std::string, std::vector<DiffHunk>> m_loaded;
    std::set<std::string> m_loading;
    bool m_showThreads = true;
    std::optional<LineSelection> m_composing;
    std::optional<LineSelection> m_demoSelection;
    // The comment the demo types: kept by the screen, so it is there also while no composer shows.
    std::string m_demoText;
    std::vector<Wire::ReviewThread> m_elsewhere;
    // The sample files with the hunks loaded for them, in demo mode.
    DiffFileList m_sampleFiles = std::make_shared<const std::vector<DiffFile>>();
    std::optional<Shown> m_shown;
    std::vector<std::string> m_elsewhereShown;
    std::optional<std::string> m_diffAskedFor;
    std::optional<std::string> m_commitsAskedFor;
    std::optional<std::string> m_threadsAskedFor;
    Status m_status = Status::loading;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
    bool m_hiddenForUnknownTask = false;

    ThreadFolds* m_threadFolds;
    DiffToolbar* m_toolbar;
    DiffCommitStrip* m_strip;
    Hairline* m_stripLine;
    DiffFileTree* m_tree;
    QWidget* m_treeColumn;
    QWidget* m_bodyRow;
    DiffResizeHandle* m_handle;
    // How much of the current drag the tree width took in already.
    double m_lastDrag = 0;
    QStackedWidget* m_body;
    DiffFilesView* m_filesView = nullptr;
    Spinner* m_spinner;
    EmptyStateView* m_empty;
    EmptyStateView* m_failed;
    QWidget* m_filesPage;
    QWidget* m_elsewhereCards;
    ReviewBar* m_reviewBar = nullptr;
};
