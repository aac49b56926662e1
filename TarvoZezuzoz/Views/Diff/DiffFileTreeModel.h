#pragma once

// The rows the changed-file tree shows: the shared file list's tree in display order, skipping what
// lies below a closed folder, with the marks each row carries. A file's name and marks are read
// only when its row is drawn. Folders are remembered as closed by id, so a closed folder stays closed
// when the file list is rebuilt and the folder is still there.

#include <TarvoZezuzoz/Models/Diff/DiffTreeRows.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <QAbstractListModel>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class DiffFileTreeModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        IsFolderRole = Qt::UserRole + 1,
        DepthRole,
        OpenRole,
        SelectedRole,
        // A file with unsent draft comments, or a closed folder holding one at any depth.
        PendingRole,
        ThreadedRole,
        InProgressRole,
        // The step tag's label and hover help; absent for a file without a step and for folders.
        StepLabelRole,
        StepHelpRole,
        AddedRole,
        RemovedRole,
        // The chevron's turn in degrees: 90 open, 0 closed, in between while a fold is drawn.
        ChevronTurnRole,
    };

    explicit DiffFileTreeModel(QObject* parent = nullptr);

    void setTask(ZezuzozTask task);
    void setFiles(DiffFileList files);
    void setSelected(std::optional<std::string> path);
    void setPending(std::set<std::string> paths);
    void setThreaded(std::set<std::string> paths);

    // The file of a file row; none on a folder row or past the rows.
    const DiffFile* file(const QModelIndex& index) const;
    // The id of a folder row; none on a file row or past the rows.
    std::optional<std::string> folderID(const QModelIndex& index) const;
    // The row of a file by path, or of a folder by id; invalid when it is not shown.
    QModelIndex indexOf(const std::string& id, bool folder) const;
    // The row of the folder that holds the row's node; invalid at the top level.
    QModelIndex parentFolder(const QModelIndex& index) const;

    bool isOpen(const std::string& folderId) const { return !m_collapsed.contains(folderId); }
    // Opens a closed folder row or closes an open one; nothing for a file row.
    void toggle(const QModelIndex& index);

    // Draws a folder's chevron at this turn until the turn is cleared.
    void setChevronTurn(const std::string& folderId, std::optional<double> degrees);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const DiffTreeRows::Row* row(const QModelIndex& index) const;
    bool pendingBelow(const DiffTreeRows::Row& folder) const;
    double chevronTurn(const std::string& folderId) const;
    QVariant fileData(const DiffFile& file, int role) const;
    void marksChanged();

    ZezuzozTask m_task;
    DiffTreeRows m_tree;
    std::vector<DiffTreeRows::Row> m_rows;
    std::set<std::string> m_collapsed;
    std::optional<std::string> m_selected;
    std::set<std::string> m_pending;
    std::set<std::string> m_threaded;
    std::map<std::string, double> m_chevronTurns;
};
