#include <TarvoZezuzoz/Views/Diff/DiffView.h>

#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozReviewData.h>
#include <TarvoZezuzoz/Models/Diff/DiffNoteRules.h>
#include <TarvoZezuzoz/Models/Diff/DiffReview.h>
#include <TarvoZezuzoz/Models/Diff/DiffScreen.h>
#include <TarvoZezuzoz/Models/Diff/SampleDiffs.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/ChangeStream.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Diff/DiffFileTree.h>
#include <TarvoZezuzoz/Views/Diff/DiffFilesView.h>
#include <TarvoZezuzoz/Views/Diff/DiffToolbar.h>
#include <TarvoZezuzoz/Views/Diff/LineComments.h>
#include <TarvoZezuzoz/Views/Diff/ReviewBar.h>
#include <TarvoZezuzoz/Views/Diff/ReviewExtras.h>
#include <TarvoZezuzoz/Views/Diff/ReviewThreadCard.h>
#include <TarvoZezuzoz/Views/Diff/ThreadFolds.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace SymbolLiterals;

namespace {

constexpr double screenRadius = 10;

std::vector<std::string> stdWords(const QStringList& parts)
{
    std::vector<std::string> words;
    words.reserve(std::size_t(parts.size()));
    for (const QString& part : parts)
        words.push_back(part.toStdString());
    return words;
}

// The screen's frame: the card colour, clipped to rounded corners with a hairline edge.
class DiffScreenFrame final : public QWidget {
public:
    explicit DiffScreenFrame(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF edge = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(Theme::stroke.in(*this), 1));
        painter.setBrush(Theme::cardBG.in(*this));
        painter.drawRoundedRect(edge, screenRadius, screenRadius);
    }
};

// The column under the tree, on the subtle fill.
class DiffTreeColumn final : public QWidget {
public:
    explicit DiffTreeColumn(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::fillSubtle.in(*this));
    }
};

} // namespace

DiffView::DiffView(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID)), m_threadFolds(new ThreadFolds(this))
{
    setObjectName(QStringLiteral("diff.view"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new DiffScreenFrame(this);
    outer->addWidget(frame);
    auto* stack = new QVBoxLayout(frame);
    stack->setContentsMargins(1, 1, 1, 1);
    stack->setSpacing(0);
    m_toolbar = new DiffToolbar(frame);
    stack->addWidget(m_toolbar);
    stack->addWidget(new Hairline(false, frame));
    m_strip = new DiffCommitStrip(frame);
    stack->addWidget(m_strip);
    m_stripLine = new Hairline(false, frame);
    stack->addWidget(m_stripLine);
    stack->addWidget(buildBody(frame), 1);
    stack->addWidget(new Hairline(false, frame));
    m_reviewBar = new ReviewBar(m_state, m_taskID, frame);
    stack->addWidget(m_reviewBar);
    connectParts();
    // The client's caches feed the screen while signed in.
    for (const auto signal : {&ZezuzozRecords::taskChangesChanged, &ZezuzozRecords::statusChanged})
        connect(&m_state.factory(), signal, this, &DiffView::scheduleRefresh);
    for (const auto signal : {&ZezuzozReviewData::commitDiffsChanged, &ZezuzozReviewData::threadsChanged})
        connect(&m_state.factory().review(), signal, this, &DiffView::scheduleRefresh);
    setTreeWidth(treeWidth());
    refresh();
}

// The tree on its subtle column, the rule with the resize handle over it, and the file column.
QWidget* DiffView::buildBody(QWidget* frame)
{
    m_bodyRow = new QWidget(frame);
    auto* row = new QHBoxLayout(m_bodyRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_treeColumn = new DiffTreeColumn(m_bodyRow);
    auto* treeStack = new QVBoxLayout(m_treeColumn);
    treeStack->setContentsMargins(0, 0, 0, 0);
    m_tree = new DiffFileTree(m_treeColumn);
    m_tree->setObjectName(QStringLiteral("diff.tree"));
    // The column's subtle fill shows through the tree.
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->viewport()->setAutoFillBackground(false);
    treeStack->addWidget(m_tree);
    row->addWidget(m_treeColumn);
    row->addWidget(new Hairline(true, m_bodyRow));
    row->addWidget(buildPages(m_bodyRow), 1);
    m_handle = new DiffResizeHandle(m_bodyRow);
    m_bodyRow->installEventFilter(this);
    return m_bodyRow;
}

// One page for each state of the file column: the files, loading, empty and failed.
QStackedWidget* DiffView::buildPages(QWidget* parent)
{
    m_body = new QStackedWidget(parent);
    m_filesPage = new QWidget(m_body);
    auto* filesStack = new QVBoxLayout(m_filesPage);
    filesStack->setContentsMargins(0, 0, 0, 0);
    filesStack->setSpacing(0);
    m_elsewhereCards = new QWidget(m_filesPage);
    m_elsewhereCards->setObjectName(QStringLiteral("diff.threadsElsewhere"));
    auto* elsewhereStack = new QVBoxLayout(m_elsewhereCards);
    elsewhereStack->setContentsMargins(12, 10, 12, 10);
    elsewhereStack->setSpacing(8);
    auto* elsewhereHeading = new ThemedLabel(QStringLiteral("Not on the lines shown"), Theme::textMuted, Theme::font(11, QFont::Medium), m_elsewhereCards);
    elsewhereHeading->setObjectName(QStringLiteral("diff.threadsElsewhere.heading"));
    elsewhereStack->addWidget(elsewhereHeading);
    m_elsewhereCards->hide();
    filesStack->addWidget(m_elsewhereCards);
    m_filesView = new DiffFilesView(m_filesPage);
    m_filesView->setObjectName(QStringLiteral("diff.files"));
    filesStack->addWidget(m_filesView, 1);
    m_body->addWidget(m_filesPage);
    auto* loadingPage = new QWidget(m_body);
    auto* loadingStack = new QVBoxLayout(loadingPage);
    m_spinner = new Spinner(16, loadingPage);
    m_spinner->setObjectName(QStringLiteral("diff.loading"));
    loadingStack->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_body->addWidget(loadingPage);
    m_empty = new EmptyStateView(EmptyState{QStringLiteral("No changes"), "doc.text"_symbol,
                                     QStringLiteral("Nothing in this change set differs from the base."), std::nullopt,
                                     std::nullopt},
        m_body);
    m_empty->setObjectName(QStringLiteral("diff.empty"));
    m_body->addWidget(m_empty);
    m_failed = new EmptyStateView(EmptyState{QStringLiteral("Changes didn't load"), "exclamationmark.triangle"_symbol,
                                      QStringLiteral("The factory did not send this change set."),
                                      EmptyState::Action{QStringLiteral("Retry"), "arrow.clockwise"_symbol, [this] { retry(); }},
                                      std::nullopt},
        m_body);
    m_failed->setObjectName(QStringLiteral("diff.failed"));
    m_body->addWidget(m_failed);
    return m_body;
}

void DiffView::connectParts()
{
    connect(m_toolbar, &DiffToolbar::chosen, this, &DiffView::choose);
    connect(m_toolbar, &DiffToolbar::stepped, this, &DiffView::stepCommit);
    connect(m_toolbar, &DiffToolbar::threadsToggled, this, [this] { setShowThreads(!m_showThreads); });
    connect(m_tree, &DiffFileTree::fileClicked, this, &DiffView::pick);
    connect(m_handle, &DiffResizeHandle::dragged, this, &DiffView::dragTree);
    connect(m_handle, &DiffResizeHandle::dragEnded, this, [this] { m_lastDrag = 0; });
    connect(m_filesView, &DiffFilesView::commentRequested, this, &DiffView::startComment);
    connect(m_filesView, &DiffFilesView::loadRequested, this, [this](const QString& path) {
        const auto& files = shownFiles();
        if (const auto found = std::ranges::find(files, path.toStdString(), &DiffFile::path); found != files.end()) {
            loadHunks(*found);
            refresh();
        }
    });
    connect(m_filesView, &DiffFilesView::selectionChanged, this, [this] { m_demoSelection.reset(); });
    connect(m_filesView, &DiffFilesView::visibleFileChanged, this, [this](const QString& path) {
        m_tree->setSelected(path.toStdString());
    });
    connect(m_reviewBar, &ReviewBar::allChangesRequested, this, [this] { choose(std::nullopt); });
    connect(m_state.operations().reviewDraft(m_taskID).get(), &ReviewDraft::changed, this, &DiffView::scheduleRefresh);
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object, const QVariantMap&) {
        onDemo(name, object);
    });
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, &DiffView::scheduleRefresh);
}

DiffView::~DiffView() = default;

void DiffView::setVisible(bool visible) { QWidget::setVisible(visible && task()); }

bool DiffView::signedIn() const { return m_state.factory().isSignedIn(); }

const ZezuzozTask* DiffView::task() const { return m_state.taskSource().task(m_taskID); }

std::optional<std::string> DiffView::diffKey() const
{
    const ZezuzozTask* shown = task();
    return shown ? shown->diffKey : std::nullopt;
}

std::string DiffView::commitKey(const std::string& sha) const { return ZezuzozReviewData::commitDiffKey(m_taskID, sha); }

std::vector<DiffCommit> DiffView::commits() const
{
    if (!signedIn())
        return ZezuzozData::commits(m_taskID, m_state.clock().wallNow());
    const auto key = diffKey();
    const auto& all = m_state.factory().taskChanges();
    const auto entry = all.find(m_taskID);
    if (!key || entry == all.end() || entry->second.commitsKey != *key ||
        entry->second.commits != ChangesLoad::loaded)
        return {};
    return entry->second.commitList;
}

std::vector<Wire::ReviewThread> DiffView::threads() const
{
    if (!signedIn())
        return ZezuzozData::reviewThreads(m_taskID, m_state.clock().wallNow());
    const auto key = diffKey();
    const auto& all = m_state.factory().review().threads();
    const auto entry = all.find(m_taskID);
    if (!key || entry == all.end() || entry->second.key != *key)
        return {};
    return entry->second.value;
}

bool DiffView::readOnly() const { return DiffScreen::isReadOnly(commits(), m_commit); }

DiffView::Status DiffView::loadStatus() const
{
    if (!signedIn())
        return Status::files;
    const auto key = diffKey();
    if (!key)
        return Status::empty;
    if (readOnly()) {
        const ZezuzozReviewData& review = m_state.factory().review();
        if (review.commitDiffs().contains(commitKey(*m_commit)))
            return Status::files;
        return review.failedCommitDiffs().contains(commitKey(*m_commit)) ? Status::failed : Status::loading;
    }
    const auto& all = m_state.factory().taskChanges();
    const auto entry = all.find(m_taskID);
    if (entry == all.end() || entry->second.diffKey != *key || entry->second.diff == ChangesLoad::loading)
        return Status::loading;
    if (entry->second.diff == ChangesLoad::failed)
        return Status::failed;
    return Status::files;
}

DiffFileList DiffView::shownList() const
{
    static const DiffFileList none = std::make_shared<const std::vector<DiffFile>>();
    if (!signedIn())
        return m_sampleFiles;
    if (loadStatus() != Status::files)
        return none;
    if (readOnly())
        return m_state.factory().review().commitDiffs().at(commitKey(*m_commit));
    return m_state.factory().taskChanges().at(m_taskID).files;
}

// The list stays held by its owner (the client, or this screen for the sample files).
const std::vector<DiffFile>& DiffView::shownFiles() const { return *shownList(); }

std::vector<DiffFile> DiffView::files() const { return shownFiles(); }

std::vector<DiffFile> DiffView::sampleFilesWithLoadedHunks() const
{
    std::vector<DiffFile> made = readOnly() ? ZezuzozData::diff(m_taskID, *m_commit) : ZezuzozData::sampleFiles(m_taskID);
    for (DiffFile& file : made)
        if (!file.hasHunks())
            if (const auto loaded = m_loaded.find(file.path()); loaded != m_loaded.end())
                file.setHunks(loaded->second);
    return made;
}

std::string DiffView::filesKey() const
{
    const std::string base = signedIn() ? diffKey().value_or(std::string()) : m_taskID;
    return readOnly() ? commitKey(*m_commit) : base;
}

std::optional<DiffFile> DiffView::current() const { return DiffScreen::current(shownFiles(), m_selected); }

std::optional<LineSelection> DiffView::selection() const
{
    if (m_demoSelection)
        return m_demoSelection;
    return m_filesView->selection();
}

std::vector<DiffHunk> DiffView::hunks(const DiffFile& file) const
{
    if (file.hasHunks())
        return file.hunks();
    if (const auto found = m_loaded.find(file.path()); found != m_loaded.end())
        return found->second;
    return {};
}

double DiffView::treeWidth() const
{
    return DiffScreen::storedTreeWidth(m_state.appDefaults().string(DiffScreen::treeWidthKey));
}

void DiffView::setTreeWidth(double width)
{
    const double kept = DiffScreen::clampedTreeWidth(width);
    m_treeColumn->setFixedWidth(int(std::lround(kept)));
    placeHandle();
    if (m_state.appDefaults().string(DiffScreen::treeWidthKey) != std::to_string(kept))
        m_state.appDefaults().setString(DiffScreen::treeWidthKey, QString::number(kept).toStdString());
}

// Each step adds only what the drag moved since the last one, so past a bound the width waits there
// and follows again as soon as the pointer turns back.
void DiffView::dragTree(double translation)
{
    setTreeWidth(treeWidth() + translation - m_lastDrag);
    m_lastDrag = translation;
}

// Centred over the rule that follows the tree.
void DiffView::placeHandle()
{
    m_handle->setGeometry(m_treeColumn->width() - DiffResizeHandle::handleWidth / 2, 0, DiffResizeHandle::handleWidth,
        m_bodyRow->height());
    m_handle->setVisible(m_treeColumn->isVisibleTo(m_bodyRow));
    m_handle->raise();
}

bool DiffView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bodyRow && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        placeHandle();
    return QWidget::eventFilter(watched, event);
}

void DiffView::choose(const std::optional<std::string>& sha)
{
    if (sha == m_commit)
        return;
    m_composing.reset();
    m_demoSelection.reset();
    m_filesView->clearSelection();
    m_commit = sha;
    refresh();
    m_filesView->verticalScrollBar()->setValue(0);
}

void DiffView::stepCommit(int delta) { choose(DiffScreen::stepTarget(commits(), m_commit, delta)); }

// Whether the file has hunks is the shown list's to say. The file may be a row of a list that the
// refresh replaces, so its path is kept first.
void DiffView::pick(const DiffFile& file)
{
    const std::string path = file.path();
    m_selected = path;
    m_selectedChosen = true;
    const std::vector<DiffFile>& listed = shownFiles();
    const auto found = std::ranges::find(listed, path, &DiffFile::path);
    const bool withoutHunks = found == listed.end() || !found->hasHunks();
    if (withoutHunks && !m_loaded.contains(path) && !m_loading.contains(path))
        loadHunks(found == listed.end() ? file : *found);
    refresh();
    m_filesView->scrollToFile(path);
}

void DiffView::loadHunks(const DiffFile& file)
{
    if (signedIn())
        return;
    m_loading.insert(file.path());
    // The clock's timer ends with this screen, so a late answer never reaches a screen that is gone.
    m_state.clock().after(sampleHunkDelay, this, [this, file] {
        m_loaded.insert_or_assign(file.path(), ZezuzozData::loadHunks(file));
        m_loading.erase(file.path());
        refresh();
    });
}

void DiffView::startComment(const LineSelection& rows)
{
    if (readOnly())
        return;
    m_composing = rows;
    m_filesView->setComposing(true);
    refresh();
}

void DiffView::endComposing()
{
    m_composing.reset();
    m_demoSelection.reset();
    m_filesView->setComposing(false);
    m_filesView->clearSelection();
    scheduleRefresh();
}

void DiffView::setComposerAside()
{
    m_composing.reset();
    m_filesView->setComposing(false);
    scheduleRefresh();
}

void DiffView::setShowThreads(bool shown)
{
    if (shown == m_showThreads)
        return;
    m_showThreads = shown;
    refresh();
}

void DiffView::retry()
{
    const auto key = diffKey();
    if (!signedIn() || !key)
        return;
    ZezuzozRecords& client = m_state.factory();
    if (readOnly())
        return client.review().loadCommitDiff(m_taskID, *m_commit);
    client.loadDiff(m_taskID, *key);
    const auto& all = client.taskChanges();
    if (const auto entry = all.find(m_taskID); entry != all.end() && entry->second.commitsKey == *key &&
        entry->second.commits == ChangesLoad::failed)
        client.loadCommits(m_taskID, *key);
}

void DiffView::loadFor()
{
    const auto key = diffKey();
    if (!signedIn() || !key)
        return;
    ZezuzozRecords& client = m_state.factory();
    // Each is asked for once per change set while the screen lives, like the task page does, so a
    // failed load waits for Retry instead of being asked for on every refresh.
    if (m_diffAskedFor != key) {
        m_diffAskedFor = key;
        client.loadDiff(m_taskID, *key);
    }
    const auto& all = client.taskChanges();
    const auto entry = all.find(m_taskID);
    if (m_commitsAskedFor != key && entry != all.end() && entry->second.diffKey == *key &&
        entry->second.diff != ChangesLoad::loading) {
        m_commitsAskedFor = key;
        client.loadCommits(m_taskID, *key);
    }
    const ZezuzozTask* shown = task();
    if (shown->pr && m_threadsAskedFor != key) {
        m_threadsAskedFor = key;
        m_state.factory().review().loadThreads(m_taskID, *key, false);
    }
    if (readOnly() && loadStatus() == Status::loading)
        m_state.factory().review().loadCommitDiff(m_taskID, *m_commit);
}

void DiffView::scheduleRefresh()
{
    m_refreshCall.schedule();
}

void DiffView::refresh()
{
    // A view of one task hides itself while no task has its id.
    const ZezuzozTask* shown = task();
    if (!shown) {
        m_hiddenForUnknownTask = true;
        hide();
        return;
    }
    if (std::exchange(m_hiddenForUnknownTask, false))
        show();
    loadFor();
    if (!signedIn())
        m_sampleFiles = std::make_shared<const std::vector<DiffFile>>(sampleFilesWithLoadedHunks());
    const std::vector<DiffFile>& shownFiles = this->shownFiles();
    if (!m_selectedChosen && m_selected.empty())
        m_selected = DiffScreen::initialSelected(shownFiles);
    const std::vector<DiffCommit> list = commits();
    const bool commitShown = DiffScreen::isReadOnly(list, m_commit);
    m_toolbar->setContent({list, m_commit, DiffScreen::totals(shownFiles), threads(), m_showThreads, commitShown});
    const auto index = DiffScreen::commitIndex(list, m_commit);
    m_strip->setVisible(index.has_value());
    m_stripLine->setVisible(index.has_value());
    if (index)
        m_strip->setCommit(list[*index], m_state.clock().wallNow());
    m_reviewBar->setPickedCommit(index ? std::optional(list[*index]) : std::nullopt);
    refreshBody(shownFiles);
    emit shownChanged();
}

void DiffView::refreshBody(const std::vector<DiffFile>& shownFiles)
{
    Status status = loadStatus();
    if (status == Status::files && shownFiles.empty())
        status = Status::empty;
    m_treeColumn->setVisible(status == Status::files);
    placeHandle();
    if (status == Status::files)
        refreshFiles(shownFiles);
    showStatus(status);
}

void DiffView::refreshFiles(const std::vector<DiffFile>& shownFiles)
{
    // The tree lists every file; the file column shows the current one alone, from its top.
    const std::optional<DiffFile> shown = current();
    const std::vector<DiffFile> alone = shown ? std::vector<DiffFile>{*shown} : std::vector<DiffFile>{};
    // Sample files are made afresh on every pass; what they hold changes only with the hunks loaded.
    const void* data = signedIn() ? static_cast<const void*>(shownFiles.data()) : nullptr;
    const Shown now{filesKey(), data, shownFiles.size(), m_loaded.size(), shown ? shown->path() : std::string()};
    const bool fresh = m_shown != now;
    if (fresh) {
        const bool otherFile = !m_shown || m_shown->path != now.path;
        m_shown = now;
        m_tree->setTask(*task());
        m_tree->setFiles(shownList());
        m_filesView->setTask(*task());
        m_filesView->setFiles(alone, now.key);
        if (otherFile)
            m_filesView->verticalScrollBar()->setValue(0);
    }
    const bool commitShown = readOnly();
    m_filesView->setReadOnly(commitShown);
    m_filesView->setCollapsedFiles(!signedIn(), m_loading);
    if (fresh)
        m_tree->setSelected(shown ? std::optional(shown->path()) : std::nullopt);
    refreshExtras(shownFiles, alone);
    if (commitShown) {
        m_tree->setPending({});
        m_tree->setThreaded({});
        return;
    }
    m_tree->setPending(m_state.operations().reviewDraft(m_taskID)->paths());
    std::set<std::string> threaded;
    for (const auto& thread : threads())
        threaded.insert(thread.path);
    m_tree->setThreaded(std::move(threaded));
}

// The cards of the file on show; a thread on a file the changes do not hold is listed with them, so
// that no thread goes unseen.
void DiffView::refreshExtras(const std::vector<DiffFile>& shownFiles, const std::vector<DiffFile>& alone)
{
    const bool commitShown = readOnly();
    std::vector<Wire::ReviewThread> shownThreads;
    if (!commitShown)
        for (const Wire::ReviewThread& thread : threads()) {
            const bool onShownFile = !alone.empty() && alone.front().path() == thread.path;
            if (onShownFile || std::ranges::find(shownFiles, thread.path, &DiffFile::path) == shownFiles.end())
                shownThreads.push_back(thread);
        }
    ReviewExtras placed = reviewExtras(m_state, m_taskID, alone, shownThreads, m_composing, m_showThreads, commitShown,
                                       m_threadFolds);
    // The composer the screen opens answers to the screen, which closes it.
    if (m_composing) {
        const std::string composerID = ReviewExtraIDs::composer(*m_composing);
        for (DiffFilesView::Extra& extra : placed.extras)
            if (extra.id == composerID)
                extra.make = [this, selection = *m_composing](QWidget* parent) { return makeComposer(selection, parent); };
    }
    m_elsewhere = std::move(placed.elsewhere);
    m_filesView->setExtras(std::move(placed.extras));
    refreshElsewhere();
}

void DiffView::refreshElsewhere()
{
    std::vector<std::string> ids;
    for (const auto& thread : m_elsewhere)
        ids.push_back(thread.id);
    if (ids == m_elsewhereShown)
        return;
    m_elsewhereShown = ids;
    // The heading stays first; the cards under it are made again.
    auto* stack = static_cast<QVBoxLayout*>(m_elsewhereCards->layout());
    while (stack->count() > 1) {
        QLayoutItem* item = stack->takeAt(1);
        delete item->widget();
        delete item;
    }
    for (const auto& thread : m_elsewhere)
        stack->addWidget(new ReviewThreadCard(m_state, m_taskID, thread, m_elsewhereCards, m_threadFolds));
    m_elsewhereCards->setVisible(!m_elsewhere.empty());
}

QWidget* DiffView::makeComposer(const LineSelection& rows, QWidget* parent)
{
    const auto found = std::ranges::find(shownFiles(), rows.path, &DiffFile::path);
    std::vector<DiffLine> fileRows = found == shownFiles().end() ? std::vector<DiffLine>{} : DiffReview::rows(found->hunks());
    auto* made = new LineCommentComposer(m_state, m_taskID, rows.path, std::move(fileRows), rows, parent);
    made->setObjectName(QStringLiteral("diff.composer"));
    connect(made, &LineCommentComposer::cancelled, this, &DiffView::endComposing);
    connect(made, &LineCommentComposer::added, this, &DiffView::endComposing);
    connect(made, &LineCommentComposer::setAside, this, &DiffView::setComposerAside);
    return made;
}

LineCommentComposer* DiffView::composer() const
{
    return m_composing ? qobject_cast<LineCommentComposer*>(m_filesView->extraWidget(ReviewExtraIDs::composer(*m_composing))) : nullptr;
}

void DiffView::showStatus(Status status)
{
    m_status = status;
    switch (status) {
    case Status::files:
        m_body->setCurrentWidget(m_filesPage);
        break;
    case Status::loading:
        m_body->setCurrentWidget(m_spinner->parentWidget());
        break;
    case Status::empty:
        m_body->setCurrentWidget(m_empty);
        break;
    case Status::failed:
        m_body->setCurrentWidget(m_failed);
        break;
    }
}

void DiffView::onDemo(const QString& name, const QVariant& object)
{
    if (name != QLatin1String(demoNotice) || !isVisible() || object.typeId() != QMetaType::QStringList)
        return;
    playDemo(object.toStringList());
}

void DiffView::playDemo(const QStringList& parts)
{
    const auto step = DiffScreen::demoStep(stdWords(parts));
    if (!step)
        return;
    if (step->verb == "file") {
        const DiffFileList list = shownList();
        if (const auto found = std::ranges::find(*list, step->rest, &DiffFile::path); found != list->end())
            pick(*found);
    } else if (step->verb == "commit") {
        choose(DiffScreen::demoCommit(commits(), step->rest));
    } else if (step->verb == "next") {
        stepCommit(1);
    } else if (step->verb == "prev") {
        stepCommit(-1);
    } else if (step->verb == "threads") {
        setShowThreads(!m_showThreads);
    } else if (step->verb == "summary") {
        m_state.operations().reviewDraft(m_taskID)->setSummary(step->rest);
    } else if (step->verb == "select") {
        demoSelect(step->parts);
    } else if (step->verb == "comment") {
        if (const auto rows = selection())
            startComment(*rows);
    } else if (step->verb == "type") {
        demoType(step->rest);
    } else if (step->verb == "add") {
        demoAdd();
    } else if (step->verb == "submit") {
        m_reviewBar->submit();
    } else if (step->verb == "scroll") {
        demoScroll(step->rest);
    }
}

void DiffView::demoSelect(const std::vector<std::string>& parts)
{
    const auto shown = current();
    if (!shown)
        return;
    const auto rows = DiffScreen::demoRows(parts, DiffReview::rows(hunks(*shown)).size());
    if (!rows)
        return;
    m_demoSelection = LineSelection{shown->path(), std::int64_t(rows->anchor), std::int64_t(rows->head)};
    scrollToRow(shown->path(), rows->anchor);
    emit shownChanged();
}

void DiffView::demoType(const std::string& text)
{
    m_demoText = text;
    if (!m_composing)
        return;
    scrollToRow(m_composing->path, std::size_t(std::max(m_composing->anchor, m_composing->head)));
    if (LineCommentComposer* open = composer())
        open->editor().setPlainText(QString::fromStdString(text));
}

// The typed comment goes on the selected rows of the file on show, whether or not a composer shows;
// an open composer adds its own text.
void DiffView::demoAdd()
{
    const auto shown = current();
    if (!shown)
        return;
    if (LineCommentComposer* open = m_composing ? composer() : nullptr) {
        scrollToRow(m_composing->path, std::size_t(std::max(m_composing->anchor, m_composing->head)));
        open->add();
        return;
    }
    const auto note = DiffNotes::commentNote(shown->path(), DiffReview::rows(hunks(*shown)), selection(), m_demoText);
    if (!note)
        return;
    m_state.operations().reviewDraft(m_taskID)->add(*note);
    m_demoText.clear();
    endComposing();
}

void DiffView::demoScroll(const std::string& rest)
{
    QScrollBar* bar = m_filesView->verticalScrollBar();
    if (rest == "bottom")
        return bar->setValue(bar->maximum());
    const QString text = QString::fromStdString(rest);
    bool number = false;
    const double y = text.toDouble(&number);
    if (number && std::isfinite(y))
        bar->setValue(int(std::clamp(y, 0.0, double(bar->maximum()))));
}

// Brings a row into view, so that the cards under it are made.
void DiffView::scrollToRow(const std::string& path, std::size_t row)
{
    const auto& list = m_filesView->files();
    const auto found = std::ranges::find(list, path, &DiffFile::path);
    if (found == list.end())
        return;
    const auto top = m_filesView->layout().rowTop(std::size_t(found - list.begin()), row);
    if (!top)
        return;
    QScrollBar* bar = m_filesView->verticalScrollBar();
    const int viewHeight = m_filesView->viewport()->height();
    if (*top < bar->value() || *top + DiffFilesView::rowHeight > bar->value() + viewHeight)
        bar->setValue(int(*top) - viewHeight / 3);
}
