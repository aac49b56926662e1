#include <TarvoZezuzoz/Views/Diff/DiffFileTreeModel.h>

#include <TarvoZezuzoz/Views/Diff/StepTag.h>

#include <utility>

DiffFileTreeModel::DiffFileTreeModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void DiffFileTreeModel::setTask(ZezuzozTask task)
{
    m_task = std::move(task);
    marksChanged();
}

void DiffFileTreeModel::setNodes(std::vector<DiffTreeNode> nodes)
{
    beginResetModel();
    m_nodes = std::move(nodes);
    m_rows.clear();
    appendRows(m_nodes, 0, m_rows);
    endResetModel();
}

void DiffFileTreeModel::setSelected(std::optional<std::string> path)
{
    if (m_selected == path)
        return;
    m_selected = std::move(path);
    marksChanged();
}

void DiffFileTreeModel::setPending(std::set<std::string> paths)
{
    if (m_pending == paths)
        return;
    m_pending = std::move(paths);
    marksChanged();
}

void DiffFileTreeModel::setThreaded(std::set<std::string> paths)
{
    if (m_threaded == paths)
        return;
    m_threaded = std::move(paths);
    marksChanged();
}

const DiffTreeNode* DiffFileTreeModel::node(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return nullptr;
    return m_rows[std::size_t(index.row())].node;
}

QModelIndex DiffFileTreeModel::indexOf(const std::string& id, bool folder) const
{
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].node->id == id && m_rows[row].node->isFolder() == folder)
            return index(int(row));
    return {};
}

QModelIndex DiffFileTreeModel::parentFolder(const QModelIndex& index) const
{
    if (!node(index))
        return {};
    const int depth = m_rows[std::size_t(index.row())].depth;
    for (int row = index.row() - 1; row >= 0; --row)
        if (m_rows[std::size_t(row)].depth < depth)
            return this->index(row);
    return {};
}

void DiffFileTreeModel::toggle(const QModelIndex& index)
{
    const DiffTreeNode* folder = node(index);
    if (!folder || !folder->isFolder())
        return;
    const int row = index.row();
    const int depth = m_rows[std::size_t(row)].depth;
    if (isOpen(folder->id)) {
        int last = row;
        while (last + 1 < int(m_rows.size()) && m_rows[std::size_t(last + 1)].depth > depth)
            ++last;
        m_collapsed.insert(folder->id);
        if (last > row) {
            beginRemoveRows({}, row + 1, last);
            m_rows.erase(m_rows.begin() + row + 1, m_rows.begin() + last + 1);
            endRemoveRows();
        }
    } else {
        m_collapsed.erase(folder->id);
        std::vector<Row> shown;
        appendRows(folder->children, depth + 1, shown);
        if (!shown.empty()) {
            beginInsertRows({}, row + 1, row + int(shown.size()));
            m_rows.insert(m_rows.begin() + row + 1, shown.begin(), shown.end());
            endInsertRows();
        }
    }
    emit dataChanged(index, index);
}

void DiffFileTreeModel::setChevronTurn(const std::string& folderId, std::optional<double> degrees)
{
    if (degrees)
        m_chevronTurns[folderId] = *degrees;
    else
        m_chevronTurns.erase(folderId);
    const QModelIndex row = indexOf(folderId, true);
    if (row.isValid())
        emit dataChanged(row, row);
}

int DiffFileTreeModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DiffFileTreeModel::data(const QModelIndex& index, int role) const
{
    const DiffTreeNode* shown = node(index);
    if (!shown)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(shown->name);
    case Qt::ToolTipRole:
        return QString::fromStdString(shown->id);
    case Qt::AccessibleTextRole:
        return QString::fromStdString(shown->id);
    case IsFolderRole:
        return shown->isFolder();
    case DepthRole:
        return m_rows[std::size_t(index.row())].depth;
    case OpenRole:
        return shown->isFolder() && isOpen(shown->id);
    case ChevronTurnRole:
        return shown->isFolder() ? QVariant(chevronTurn(shown->id)) : QVariant();
    case PendingRole:
        return shown->isFolder() ? !isOpen(shown->id) && pendingBelow(*shown) : m_pending.contains(shown->id);
    default:
        return shown->file ? fileData(*shown->file, role) : QVariant();
    }
}

QVariant DiffFileTreeModel::fileData(const DiffFile& file, int role) const
{
    switch (role) {
    case SelectedRole:
        return m_selected == file.path();
    case ThreadedRole:
        return m_threaded.contains(file.path());
    case InProgressRole:
        return file.inProgress;
    case StepLabelRole:
        return file.step ? QVariant(StepTag::label(*file.step)) : QVariant();
    case StepHelpRole:
        return file.step ? QVariant(StepTag::help(m_task, *file.step)) : QVariant();
    case AddedRole:
        return QVariant::fromValue<qlonglong>(file.added());
    case RemovedRole:
        return QVariant::fromValue<qlonglong>(file.removed());
    default:
        return {};
    }
}

void DiffFileTreeModel::appendRows(const std::vector<DiffTreeNode>& nodes, int depth, std::vector<Row>& rows) const
{
    for (const DiffTreeNode& child : nodes) {
        rows.push_back(Row{&child, depth});
        if (child.isFolder() && isOpen(child.id))
            appendRows(child.children, depth + 1, rows);
    }
}

bool DiffFileTreeModel::pendingBelow(const DiffTreeNode& folder) const
{
    for (const DiffTreeNode& child : folder.children) {
        if (child.isFolder() ? pendingBelow(child) : m_pending.contains(child.id))
            return true;
    }
    return false;
}

double DiffFileTreeModel::chevronTurn(const std::string& folderId) const
{
    const auto turning = m_chevronTurns.find(folderId);
    if (turning != m_chevronTurns.end())
        return turning->second;
    return isOpen(folderId) ? 90 : 0;
}

void DiffFileTreeModel::marksChanged()
{
    if (!m_rows.empty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
}
