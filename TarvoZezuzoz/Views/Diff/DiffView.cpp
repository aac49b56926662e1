#include <TarvoZezuzoz/Views/Diff/DiffView.h>

#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/DiffScreen.h>
#include <TarvoZezuzoz/Models/SampleDiffs.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ChangeStream.h>
#include <TarvoZezuzoz/Views/Diff/DiffFileTree.h>
#include <TarvoZezuzoz/Views/Diff/DiffToolbar.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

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
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID))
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

    auto* body = new QWidget(frame);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_treeColumn = new DiffTreeColumn(body);
    auto* treeStack = new QVBoxLayout(m_treeColumn);
    treeStack->setContentsMargins(0, 0, 0, 0);
    m_tree = new DiffFileTree(m_treeColumn);
    m_tree->setObjectName(QStringLiteral("diff.tree"));
    treeStack->addWidget(m_tree);
    row->addWidget(m_treeColumn);
    row->addWidget(new Hairline(true, body));

    m_body = new QStackedWidget(body);
    m_filesPage = new QWidget(m_body);
    m_filesPage->setObjectName(QStringLiteral("diff.files"));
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
    row->addWidget(m_body, 1);
    stack->addWidget(body, 1);

    connect(m_toolbar, &DiffToolbar::chosen, this, &DiffView::choose);
    connect(m_toolbar, &DiffToolbar::stepped, this, &DiffView::stepCommit);
    connect(m_toolbar, &DiffToolbar::threadsToggled, this, [this] { setShowThreads(!m_showThreads); });
    connect(m_tree, &DiffFileTree::fileClicked, this, &DiffView::pick);
    connect(&m_state, &AppState::demoPosted, this, [this](const QString& name, const QVariant& object, const QVariantMap&) {
        onDemo(name, object);
    });
    connect(&m_state, &AppState::clientChanged, this, &DiffView::scheduleRefresh);
    connect(&m_state.changes(), &ChangeStream::tasksChanged, this, &DiffView::scheduleRefresh);
    if (ZezuzozClient* client = m_state.client()) {
        connect(client, &ZezuzozClient::taskChangesChanged, this, &DiffView::scheduleRefresh);
        connect(client, &ZezuzozClient::statusChanged, this, &DiffView::scheduleRefresh);
        connect(&client->review(), &ZezuzozReviewData::commitDiffsChanged, this, &DiffView::scheduleRefresh);
        connect(&client->review(), &ZezuzozReviewData::threadsChanged, this, &DiffView::scheduleRefresh);
    }
    setTreeWidth(treeWidth());
    refresh();
}

DiffView::~DiffView() = default;

bool DiffView::signedIn() const { return m_state.client() && m_state.client()->isSignedIn(); }

const ZezuzozTask* DiffView::task() const { return m_state.task(m_taskID); }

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
    const auto& all = m_state.client()->taskChanges();
    const auto entry = all.find(m_taskID);
    if (!key || entry == all.end() || entry->second.commitsKey != *key ||
        entry->second.commits != ZezuzozClient::ChangesLoad::loaded)
        return {};
    return entry->second.commitList;
}

std::vector<Wire::ReviewThread> DiffView::threads() const
{
    if (!signedIn())
        return ZezuzozData::reviewThreads(m_taskID, m_state.clock().wallNow());
    const auto key = diffKey();
    const auto& all = m_state.client()->review().threads();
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
        const ZezuzozReviewData& review = m_state.client()->review();
        if (review.commitDiffs().contains(commitKey(*m_commit)))
            return Status::files;
        return review.failedCommitDiffs().contains(commitKey(*m_commit)) ? Status::failed : Status::loading;
    }
    const auto& all = m_state.client()->taskChanges();
    const auto entry = all.find(m_taskID);
    if (entry == all.end() || entry->second.diffKey != *key || entry->second.diff == ZezuzozClient::ChangesLoad::loading)
        return Status::loading;
    if (entry->second.diff == ZezuzozClient::ChangesLoad::failed)
        return Status::failed;
    return Status::files;
}

std::vector<DiffFile> DiffView::files() const
{
    const bool commitShown = readOnly();
    if (!signedIn())
        return commitShown ? ZezuzozData::diff(m_taskID, *m_commit) : ZezuzozData::sampleFiles(m_taskID);
    if (loadStatus() != Status::files)
        return {};
    if (commitShown) {
        const auto& diffs = m_state.client()->review().commitDiffs();
        return diffs.at(commitKey(*m_commit));
    }
    return m_state.client()->taskChanges().at(m_taskID).files;
}

std::optional<DiffFile> DiffView::current() const { return DiffScreen::current(files(), m_selected); }

std::vector<DiffHunk> DiffView::hunks(const DiffFile& file) const
{
    if (!file.hunks.empty())
        return file.hunks;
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
    if (m_state.appDefaults().string(DiffScreen::treeWidthKey) != std::to_string(kept))
        m_state.appDefaults().setString(DiffScreen::treeWidthKey, QString::number(kept).toStdString());
}

void DiffView::choose(const std::optional<std::string>& sha)
{
    if (sha == m_commit)
        return;
    m_composing.reset();
    m_commit = sha;
    refresh();
}

void DiffView::stepCommit(int delta) { choose(DiffScreen::stepTarget(commits(), m_commit, delta)); }

void DiffView::pick(const DiffFile& file)
{
    m_selected = file.path();
    m_selectedChosen = true;
    if (file.hunks.empty() && !m_loaded.contains(file.path()) && !m_loading.contains(file.path()))
        loadHunks(file);
    refresh();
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
    if (readOnly())
        m_state.client()->review().loadCommitDiff(m_taskID, *m_commit);
    else
        m_state.client()->loadDiff(m_taskID, *key);
}

void DiffView::loadFor()
{
    const auto key = diffKey();
    if (!signedIn() || !key)
        return;
    const ZezuzozTask* shown = task();
    if (shown->pr && m_threadsAskedFor != key) {
        m_threadsAskedFor = key;
        m_state.client()->review().loadThreads(m_taskID, *key, false);
    }
    if (readOnly() && loadStatus() == Status::loading)
        m_state.client()->review().loadCommitDiff(m_taskID, *m_commit);
}

void DiffView::scheduleRefresh()
{
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshQueued = false;
        refresh();
    });
}

void DiffView::refresh()
{
    const ZezuzozTask* shown = task();
    setVisible(shown != nullptr);
    if (!shown)
        return;
    loadFor();
    const std::vector<DiffFile> shownFiles = files();
    if (!m_selectedChosen && m_selected.empty())
        m_selected = DiffScreen::initialSelected(shownFiles);
    const std::vector<DiffCommit> list = commits();
    const bool commitShown = DiffScreen::isReadOnly(list, m_commit);
    m_toolbar->setContent({list, m_commit, shownFiles, threads(), m_showThreads, commitShown});
    const auto index = DiffScreen::commitIndex(list, m_commit);
    m_strip->setVisible(index.has_value());
    m_stripLine->setVisible(index.has_value());
    if (index)
        m_strip->setCommit(list[*index], m_state.clock().wallNow());
    refreshBody(shownFiles);
    emit shownChanged();
}

void DiffView::refreshBody(const std::vector<DiffFile>& shownFiles)
{
    Status status = loadStatus();
    if (status == Status::files && shownFiles.empty())
        status = Status::empty;
    m_treeColumn->setVisible(status == Status::files);
    if (status == Status::files)
        refreshFiles(shownFiles);
    showStatus(status);
}

void DiffView::refreshFiles(const std::vector<DiffFile>& shownFiles)
{
    m_tree->setTask(*task());
    m_tree->setFiles(shownFiles);
    const auto shown = current();
    m_tree->setSelected(shown ? std::optional(shown->path()) : std::nullopt);
    if (readOnly()) {
        m_tree->setPending({});
        m_tree->setThreaded({});
        return;
    }
    m_tree->setPending(m_state.reviewDraft(m_taskID)->paths());
    std::set<std::string> threaded;
    for (const auto& thread : threads())
        threaded.insert(thread.path);
    m_tree->setThreaded(std::move(threaded));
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
        const auto list = files();
        if (const auto found = std::ranges::find(list, step->rest, &DiffFile::path); found != list.end())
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
        m_state.reviewDraft(m_taskID)->setSummary(step->rest);
    }
}
