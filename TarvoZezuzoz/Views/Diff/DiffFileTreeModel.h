#pragma once

// The rows the changed-file tree shows: its nodes flattened in display order, skipping what lies
// below a closed folder, with the marks each row carries. Folders are remembered as closed by id, so
// a closed folder stays closed when the file list is rebuilt and the folder is still there.

#include <TarvoZezuzoz/Models/Diff/DiffTree.h>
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
    void setNodes(std::vector<DiffTreeNode> nodes);
    void setSelected(std::optional<std::string> path);
    void setPending(std::set<std::string> paths);
    void setThreaded(std::set<std::string> paths);

    const std::vector<DiffTreeNode>& nodes() const { return m_nodes; }
    const DiffTreeNode* node(const QModelIndex& index) const;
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
    struct Row {
        const DiffTreeNode* node;
        int depth;
    };

    void appendRows(const std::vector<DiffTreeNode>& nodes, int depth, std::vector<Row>& rows) const;
    bool pendingBelow(const DiffTreeNode& folder) const;
    double chevronTurn(const std::string& folderId) const;
    QVariant fileData(const DiffFile& file, int role) const;
    void marksChanged();

    ZezuzozTask m_task;
    std::vector<DiffTreeNode> m_nodes;
    std::vector<Row> m_rows;
    std::set<std::string> m_collapsed;
    std::optional<std::string> m_selected;
    std::set<std::string> m_pending;
    std::set<std::string> m_threaded;
    std::map<std::string, double> m_chevronTurns;
};
