#include "DocPage.h"

#include "DocBadges.h"
#include "DocEditorView.h"
#include "PeerAvatar.h"

#include <TarvoKit/Wire/ClientMessageDocs.h>
#include <TarvoZezuzoz/Components/ColorDot.h>
#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Docs/DemoDoc.h>
#include <TarvoZezuzoz/Models/Docs/DocPayloads.h>
#include <TarvoZezuzoz/Models/Docs/DocsIndex.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/NotesAndDocs.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Components/ClientFollow.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace SymbolLiterals;

namespace {

constexpr int peersShown = 5;
constexpr int peerSize = 22;
constexpr int peerOverlap = 6;

ThemeColor lightColor(DocEditor::SyncLight light)
{
    switch (light) {
    case DocEditor::SyncLight::failed:
        return Theme::State::cancelled;
    case DocEditor::SyncLight::inStep:
        return Theme::State::merged;
    case DocEditor::SyncLight::waiting:
        break;
    }
    return Theme::State::awaitingApproval;
}

} // namespace

DocPage::DocPage(AppState& state, std::string id, QWidget* parent)
    : QWidget(parent), m_state(state), m_id(std::move(id)), m_status(this), m_schedule(new ClientFollow([this] { refresh(); }, this))
{
    setObjectName(QStringLiteral("DocPage"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleBar());
    column->addWidget(new Hairline(false, this));
    column->addWidget(errorStrip());
    m_content = new QStackedLayout;
    m_notFound = new EmptyStateView(
        EmptyState{QStringLiteral("Doc not found"), "doc.richtext"_symbol, QStringLiteral("It may have been removed."), std::nullopt, std::nullopt},
        this);
    m_notFound->setObjectName(QStringLiteral("doc.notFound"));
    auto* notFoundHolder = new QWidget(this);
    auto* centre = new QVBoxLayout(notFoundHolder);
    centre->addStretch(1);
    centre->addWidget(m_notFound, 0, Qt::AlignHCenter);
    centre->addStretch(1);
    m_content->addWidget(notFoundHolder);
    column->addLayout(m_content, 1);

    connect(&m_status, &DocEditorStatus::changed, this, &DocPage::showStatus);
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant&, const QVariantMap& details) {
        if (name == QLatin1String(demoPeer))
            addDemoPeer(QJsonObject::fromVariantMap(details));
    });
    connect(&m_state.notesAndDocs(), &NotesAndDocs::docsChanged, m_schedule, &ClientFollow::schedule);
    connect(&m_state.navigation(), &Navigation::changed, m_schedule, &ClientFollow::schedule);
    m_schedule->follow(m_state.factory(), {&ZezuzozRecords::statusChanged, &ZezuzozRecords::factoryChanged, &ZezuzozRecords::meChanged,
                                              &ZezuzozRecords::membersChanged, &ZezuzozRecords::goalsChanged, &ZezuzozRecords::feedTasksChanged,
                                              &ZezuzozRecords::docsChanged, &ZezuzozRecords::docThreadsChanged,
                                              &ZezuzozRecords::decisionsChanged});
    refresh();
    showStatus();
}

QWidget* DocPage::titleBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("doc.titleBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 40, 16, 10);
    row->setSpacing(10);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("doc.back"));
    back->setAutoRaise(true);
    back->setIcon(Icons::icon("chevron.left"_symbol, Theme::textMuted, 13));
    back->setToolTip(QStringLiteral("All docs"));
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QToolButton::clicked, this, [this] { m_state.setDestination(Destination(Destination::Kind::docs)); });
    row->addWidget(back);
    row->addWidget(new SymbolView("doc.richtext"_symbol, Theme::textMuted, 14, bar));
    m_title = ThemedLabel::elided(QStringLiteral("Doc"), Theme::text, Theme::font(14, QFont::DemiBold), bar, QStringLiteral("doc.title"));
    row->addWidget(m_title);
    m_goal = new ThemedLabel(QString(), Theme::textMuted, Theme::font(12), bar);
    m_goal->setObjectName(QStringLiteral("doc.goal"));
    row->addWidget(m_goal);
    m_light = new ColorDot(Theme::State::awaitingApproval, bar);
    m_light->setObjectName(QStringLiteral("doc.sync"));
    row->addWidget(m_light);
    row->addStretch(1);
    m_threads = new ThreadBadge(bar);
    row->addWidget(m_threads);
    // The peers overlap, each drawn over the one before; a layout cannot overlap its items (a
    // negative spacing means the style's), so the row places them itself.
    m_peers = new QWidget(bar);
    m_peers->setObjectName(QStringLiteral("doc.peers"));
    m_peers->setFixedSize(0, peerSize);
    row->addWidget(m_peers);
    return bar;
}

QWidget* DocPage::errorStrip()
{
    m_error = new QWidget(this);
    m_error->setObjectName(QStringLiteral("doc.error"));
    m_error->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(m_error);
    row->setContentsMargins(16, 8, 16, 8);
    row->addWidget(new SymbolView("exclamationmark.triangle.fill"_symbol, Theme::warning, 12, m_error));
    m_errorText = new QLabel(m_error);
    m_errorText->setObjectName(QStringLiteral("doc.errorText"));
    m_errorText->setFont(Theme::font(12));
    m_errorText->setWordWrap(true);
    m_errorText->setMaximumHeight(m_errorText->fontMetrics().lineSpacing() * 2 + 2);
    row->addWidget(m_errorText, 1);
    auto* retry = new QPushButton(QStringLiteral("Retry"), m_error);
    retry->setObjectName(QStringLiteral("doc.retry"));
    connect(retry, &QPushButton::clicked, this, [this] {
        ++m_reload;
        refresh();
    });
    row->addWidget(retry);
    m_error->hide();
    return m_error;
}

void DocPage::flush()
{
    m_schedule->flush();
}

void DocPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Theme::editorBG.in(*this));
        if (palette != this->palette())
            setPalette(palette);
        if (m_error) {
            QPalette strip = m_error->palette();
            strip.setColor(QPalette::Window, Theme::raised.in(*this));
            m_error->setPalette(strip);
        }
        m_schedule->schedule();
    }
}

std::optional<DocEditor::Inputs> DocPage::inputs() const
{
    const ZezuzozRecords& factory = m_state.factory();
    const bool signedIn = factory.isSignedIn();
    DocEditor::Inputs inputs;
    inputs.docId = QString::fromStdString(m_id);
    if (signedIn) {
        const std::optional<std::string> embed = factory.docEmbedURL();
        if (!embed)
            return std::nullopt;
        inputs.source = {DocEditor::Source::Kind::live, QUrl(QString::fromStdString(*embed)), {}};
    } else if (m_id == DemoDoc::doc().id) {
        inputs.source = {DocEditor::Source::Kind::demo, {}, DocPayloads::welcomeMarkdown()};
    } else {
        return std::nullopt;
    }
    inputs.me = DocPayloads::me(factory.signedInMember());
    const FeedState& feed = factory.feed();
    inputs.members = DocPayloads::members(feed.members());
    inputs.goals = DocPayloads::goals(feed.goals());
    const auto threads = feed.docThreads().find(m_id);
    inputs.threadsJSON = DocPayloads::threads(threads == feed.docThreads().end() ? std::vector<Wire::DocThread>{} : threads->second);
    inputs.decisionsJSON = DocPayloads::decisions(feed.decisions(), m_id);
    if (signedIn) {
        std::vector<const Wire::Task*> tasks;
        for (const Wire::Task& task : factory.feed().tasks())
            tasks.push_back(&task);
        inputs.tasksJSON = DocPayloads::liveTasks(tasks);
        for (const Wire::Doc& doc : factory.feed().docs())
            if (doc.id == m_id) {
                if (doc.goal)
                    inputs.docGoal = QString::fromStdString(*doc.goal);
                break;
            }
    } else {
        inputs.tasksJSON = DocPayloads::demoTasks(m_state.taskSource().tasks());
        if (DemoDoc::doc().goal)
            inputs.docGoal = QString::fromStdString(*DemoDoc::doc().goal);
    }
    inputs.dark = schemeOf(*this) == Scheme::dark;
    inputs.reloadToken = m_reload;
    inputs.focusOnSync = m_state.notesAndDocs().focusDoc() == m_id;
    return inputs;
}

void DocPage::makeEditor()
{
    m_editor = new DocEditorView(m_status, this);
    m_editor->openTask = [this](const QString& id) { m_state.openFullView(id.toStdString()); };
    m_editor->onCommand = [this](const QJsonObject& command) {
        m_state.factory().sendDocCommand(QJsonDocument(command).toJson(QJsonDocument::Compact).toStdString());
    };
    m_editor->onFocused = [this] {
        if (m_state.notesAndDocs().focusDoc() == m_id)
            m_state.notesAndDocs().setFocusDoc(std::nullopt);
    };
    m_editor->openOutside = [this](const QUrl& address) { m_state.operations().openInBrowser(address); };
    m_content->addWidget(m_editor);
}

void DocPage::refresh()
{
    const ZezuzozRecords& factory = m_state.factory();
    const bool signedIn = factory.isSignedIn();
    std::optional<Wire::Doc> doc;
    if (signedIn) {
        for (const Wire::Doc& candidate : factory.feed().docs())
            if (candidate.id == m_id) {
                doc = candidate;
                break;
            }
    } else if (m_id == DemoDoc::doc().id) {
        doc = DemoDoc::doc();
    }
    m_title->setText(doc ? QString::fromStdString(doc->title) : QStringLiteral("Doc"));
    const DocsIndex::Goals goals{signedIn, &factory.feed().goals()};
    const std::optional<std::string> goalName = doc ? DocsIndex::goalName(doc->goal, goals) : std::nullopt;
    m_goal->setText(goalName ? QString::fromStdString(*goalName) : QString());
    m_goal->setVisible(goalName.has_value());
    std::optional<int> openThreads;
    if (doc && !doc->archived.value_or(false) && doc->openThreads)
        openThreads = int(*doc->openThreads);
    m_threads->setCount(openThreads);

    std::optional<DocEditor::Inputs> next = inputs();
    if (!next) {
        m_content->setCurrentIndex(0);
    } else {
        if (!m_editor)
            makeEditor();
        m_content->setCurrentWidget(m_editor);
        m_editor->setInputs(std::move(*next));
    }
    requestThreads();
}

void DocPage::requestThreads()
{
    const bool signedIn = m_state.factory().isSignedIn();
    const std::string key = m_id + (signedIn ? "-true" : "-false");
    if (m_threadsKey == key)
        return;
    m_threadsKey = key;
    if (signedIn)
        m_state.send(Wire::ClientMessageDocThreads{m_id});
}

void DocPage::showStatus()
{
    const DocEditor::SyncLight light = DocEditor::syncLight(m_status.status(), m_status.synced(), m_status.error().has_value());
    m_light->setColor(lightColor(light));
    m_light->setToolTip(DocEditor::syncHelp(m_status.status(), m_status.synced()));
    m_error->setVisible(m_status.error().has_value());
    m_errorText->setText(m_status.error().value_or(QString()));

    const ZezuzozRecords& factory = m_state.factory();
    const auto& all = m_status.peers();
    const std::vector<DocEditor::Peer> peers(all.begin(), all.begin() + std::ptrdiff_t(std::min(all.size(), std::size_t(peersShown))));
    if (peers == m_shownPeers)
        return;
    m_shownPeers = peers;
    for (PeerAvatar* shown : m_peers->findChildren<PeerAvatar*>(Qt::FindDirectChildrenOnly))
        KeyedWidgets::letGo(shown);
    int x = 0;
    for (DocEditor::Peer peer : peers) {
        if (!peer.avatar)
            for (const Wire::Member& member : factory.feed().members())
                if (QString::fromStdString(member.login) == peer.login && member.avatarUrl) {
                    peer.avatar = QString::fromStdString(*member.avatarUrl);
                    break;
                }
        auto* avatar = new PeerAvatar(std::move(peer), peerSize, m_peers);
        avatar->setObjectName(QStringLiteral("doc.peer"));
        avatar->setGeometry(x, 0, peerSize, peerSize);
        avatar->show();
        x += peerSize - peerOverlap;
    }
    m_peers->setFixedSize(peers.empty() ? 0 : x + peerOverlap, peerSize);
}

void DocPage::addDemoPeer(const QJsonObject& peer)
{
    if (auto parsed = DocEditor::parsePeer(peer))
        m_status.addPeer(std::move(*parsed));
}
