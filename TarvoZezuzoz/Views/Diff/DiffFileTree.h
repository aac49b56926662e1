#pragma once

// The changed-file tree beside a diff: the diff's files grouped into folders a person can open and
// close, each file with its line counts, plan step, in-progress icon, unsent-comment dot and thread
// mark. The screen tells it which file is shown; a click or Return on a file row reports that file
// and leaves the highlight to the screen. Folders start open and stay as the person left them
// while the tree lives, also across new file lists. The tree shares the file list it is given.

#include <TarvoKit/Client/DiffFile.h>

#include <QListView>

#include <optional>
#include <set>
#include <string>
#include <vector>

class DiffFileTreeModel;
struct ZezuzozTask;

class DiffFileTree final : public QListView {
    Q_OBJECT

public:
    explicit DiffFileTree(QWidget* parent = nullptr);

    // The task whose plan names the step tags.
    void setTask(const ZezuzozTask& task);
    void setFiles(DiffFileList files);
    // The path of the file the diff shows; none highlights no row.
    void setSelected(std::optional<std::string> path);
    // Paths with draft comments not yet sent.
    void setPending(std::set<std::string> paths);
    // Paths that carry review threads.
    void setThreaded(std::set<std::string> paths);

    bool isOpen(const std::string& folderId) const;
    DiffFileTreeModel& treeModel() const { return *m_model; }

signals:
    void fileClicked(const DiffFile& file);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void activate(const QModelIndex& index);
    bool foldWithArrow(int key);
    void toggle(const QModelIndex& index);

    DiffFileTreeModel* m_model;
};
