#include <TarvoZezuzoz/Views/Diff/DiffFileTreeModel.h>

#include <TarvoZezuzoz/Views/Diff/StepTag.h>

#include <algorithm>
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

void DiffFileTreeModel::setFiles(DiffFileList files)
{
    beginResetModel();
    m_tree = DiffTreeRows(std::move(files));
    m_rows = m_tree.rows(m_collapsed);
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

const DiffTreeRows::Row* DiffFileTreeModel::row(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return nullptr;
    return &m_rows[std::size_t(index.row())];
}

const DiffFile* DiffFileTreeModel::file(const QModelIndex& index) const
{
    const DiffTreeRows::Row* shown = row(index);
    return shown ? m_tree.file(*shown) : nullptr;
}

std::optional<std::string> DiffFileTreeModel::folderID(const QModelIndex& index) const
{
    const DiffTreeRows::Row* shown = row(index);
    if (!shown || !shown->isFolder())
        return std::nullopt;
    return m_tree.id(*shown);
}

// The tree tells where the row would be; it is shown when no folder above it is closed.
QModelIndex DiffFileTreeModel::indexOf(const std::string& id, bool folder) const
{
    const std::optional<DiffTreeRows::Row> wanted = folder ? m_tree.folderRow(id) : m_tree.fileRow(id);
    if (!wanted)
        return {};
    const auto found = std::ranges::find(m_rows, *wanted);
    return found == m_rows.end() ? QModelIndex() : index(int(found - m_rows.begin()));
}

QModelIndex DiffFileTreeModel::parentFolder(const QModelIndex& index) const
{
    if (!row(index))
        return {};
    const int depth = m_rows[std::size_t(index.row())].depth;
    for (int row = index.row() - 1; row >= 0; --row)
        if (m_rows[std::size_t(row)].depth < depth)
            return this->index(row);
    return {};
}

void DiffFileTreeModel::toggle(const QModelIndex& index)
{
    const DiffTreeRows::Row* shownFolder = row(index);
    if (!shownFolder || !shownFolder->isFolder())
        return;
    const DiffTreeRows::Row folder = *shownFolder;
    const std::string& id = m_tree.id(folder);
    const int at = index.row();
    if (isOpen(id)) {
        int last = at;
        while (last + 1 < int(m_rows.size()) && m_rows[std::size_t(last + 1)].depth > folder.depth)
            ++last;
        m_collapsed.insert(id);
        if (last > at) {
            beginRemoveRows({}, at + 1, last);
            m_rows.erase(m_rows.begin() + at + 1, m_rows.begin() + last + 1);
            endRemoveRows();
        }
    } else {
        m_collapsed.erase(id);
        const std::vector<DiffTreeRows::Row> shown = m_tree.rowsUnder(folder, m_collapsed);
        if (!shown.empty()) {
            beginInsertRows({}, at + 1, at + int(shown.size()));
            m_rows.insert(m_rows.begin() + at + 1, shown.begin(), shown.end());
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
    const DiffTreeRows::Row* shown = row(index);
    if (!shown)
        return {};
    switch (role) {
    // Asked for every row when the list lays itself out: answered without putting files in order.
    case IsFolderRole:
        return shown->isFolder();
    case DepthRole:
        return shown->depth;
    case Qt::DisplayRole:
        return QString::fromStdString(m_tree.name(*shown));
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return QString::fromStdString(m_tree.id(*shown));
    case OpenRole:
        return shown->isFolder() && isOpen(m_tree.id(*shown));
    case ChevronTurnRole:
        return shown->isFolder() ? QVariant(chevronTurn(m_tree.id(*shown))) : QVariant();
    case PendingRole:
        return shown->isFolder() ? !isOpen(m_tree.id(*shown)) && pendingBelow(*shown)
                                 : m_pending.contains(m_tree.id(*shown));
    default:
        return shown->isFolder() ? QVariant() : fileData(*m_tree.file(*shown), role);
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

bool DiffFileTreeModel::pendingBelow(const DiffTreeRows::Row& folder) const
{
    return m_tree.anyFileUnder(folder, [this](const DiffFile& file) { return m_pending.contains(file.path()); });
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
