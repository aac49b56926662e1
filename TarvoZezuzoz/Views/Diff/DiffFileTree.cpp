#include <TarvoZezuzoz/Views/Diff/DiffFileTree.h>

#include <TarvoZezuzoz/Views/Diff/DiffFileTreeDelegate.h>
#include <TarvoZezuzoz/Views/Diff/DiffFileTreeModel.h>

#include <QKeyEvent>
#include <QVariantAnimation>

#include <utility>

namespace treeViewLook {

constexpr int contentInset = 6;
// A short ease-out stands in for the quick, barely bouncing spring a fold is drawn with.
constexpr int foldMilliseconds = 150;

} // namespace treeViewLook

DiffFileTree::DiffFileTree(QWidget* parent)
    : QListView(parent)
    , m_model(new DiffFileTreeModel(this))
{
    setObjectName(QStringLiteral("diffFileTree"));
    setAccessibleName(tr("Changed files"));
    setModel(m_model);
    setItemDelegate(new DiffFileTreeDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int inset = treeViewLook::contentInset;
    setViewportMargins(inset, inset, inset, inset);
    setMouseTracking(true);
    connect(this, &QListView::clicked, this, &DiffFileTree::activate);
}

void DiffFileTree::setTask(const ZezuzozTask& task)
{
    m_model->setTask(task);
}

void DiffFileTree::setFiles(DiffFileList files)
{
    m_model->setFiles(std::move(files));
}

// The screen may pick a file the person cannot see yet (the first file, or one named by a link), so
// the highlighted row is brought into view when it is shown at all.
void DiffFileTree::setSelected(std::optional<std::string> path)
{
    m_model->setSelected(path);
    if (!path)
        return;
    const QModelIndex shown = m_model->indexOf(*path, false);
    if (shown.isValid())
        scrollTo(shown);
}

void DiffFileTree::setPending(std::set<std::string> paths)
{
    m_model->setPending(std::move(paths));
}

void DiffFileTree::setThreaded(std::set<std::string> paths)
{
    m_model->setThreaded(std::move(paths));
}

bool DiffFileTree::isOpen(const std::string& folderId) const
{
    return m_model->isOpen(folderId);
}

void DiffFileTree::activate(const QModelIndex& index)
{
    if (const DiffFile* file = m_model->file(index))
        emit fileClicked(*file);
    else
        toggle(index);
}

// The rows appear or go at once; the chevron turns over the fold's duration.
void DiffFileTree::toggle(const QModelIndex& index)
{
    const std::optional<std::string> folder = m_model->folderID(index);
    if (!folder)
        return;
    const std::string id = *folder;
    const double from = index.data(DiffFileTreeModel::ChevronTurnRole).toDouble();
    m_model->setChevronTurn(id, from);
    m_model->toggle(index);
    auto* turn = new QVariantAnimation(this);
    turn->setDuration(treeViewLook::foldMilliseconds);
    turn->setEasingCurve(QEasingCurve::OutCubic);
    turn->setStartValue(from);
    turn->setEndValue(m_model->isOpen(id) ? 90.0 : 0.0);
    connect(turn, &QVariantAnimation::valueChanged, this,
            [this, id](const QVariant& degrees) { m_model->setChevronTurn(id, degrees.toDouble()); });
    connect(turn, &QVariantAnimation::finished, this, [this, id] { m_model->setChevronTurn(id, std::nullopt); });
    turn->start(QAbstractAnimation::DeleteWhenStopped);
}

void DiffFileTree::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        activate(currentIndex());
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (foldWithArrow(event->key()))
            return;
        break;
    default:
        break;
    }
    QListView::keyPressEvent(event);
}

// Left closes an open folder or steps up to the folder holding the row; Right opens a closed folder.
bool DiffFileTree::foldWithArrow(int key)
{
    const QModelIndex current = currentIndex();
    const std::optional<std::string> folder = m_model->folderID(current);
    if (!folder && !m_model->file(current))
        return false;
    const bool open = folder && m_model->isOpen(*folder);
    if (key == Qt::Key_Right) {
        if (folder && !open)
            toggle(current);
        return true;
    }
    if (open) {
        toggle(current);
        return true;
    }
    const QModelIndex parent = m_model->parentFolder(current);
    if (parent.isValid())
        setCurrentIndex(parent);
    return true;
}
