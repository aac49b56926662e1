#include <TarvoZezuzoz/Views/Sessions/NativeSessionView.h>

#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Sessions/NativeComposer.h>
#include <TarvoZezuzoz/Views/Sessions/NativePromptCard.h>
#include <TarvoZezuzoz/Views/Sessions/NativeStatusBar.h>
#include <TarvoZezuzoz/Views/Sessions/NativeTranscript.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

using namespace SymbolLiterals;

NativeSessionView::NativeSessionView(AppState& state, std::string machineID, std::string sessionID,
                                     std::optional<std::string> agent, bool readOnly, QWidget* parent)
    : QWidget(parent), m_state(state), m_machineID(std::move(machineID)),
      m_sessionID(std::move(sessionID)), m_agent(std::move(agent)), m_readOnly(readOnly)
{
    setObjectName(QStringLiteral("nativeSessionView"));
    m_pages = new QStackedLayout(this);
    m_loading = makeLoading();
    m_note = makeNote();
    m_pages->addWidget(m_loading);
    m_pages->addWidget(m_note);
    if (supports(m_agent)) {
        m_session = makeSession();
        m_pages->addWidget(m_session);
    }
    connect(&m_state.factory(), &ZezuzozRecords::sessionStoresChanged, this, &NativeSessionView::findStore);
    findStore();
}

bool NativeSessionView::supports(const std::optional<std::string>& agent)
{
    return agent == "claude" || agent == "codex";
}

QWidget* NativeSessionView::makeLoading()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("nativeLoading"));
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(new Spinner(14));
    row->addWidget(new ThemedLabel(tr(loadingText), Theme::textMuted, Theme::font(12.5)));
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    return page;
}

QWidget* NativeSessionView::makeNote()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("nativeNote"));
    auto* column = new QVBoxLayout(page);
    column->setSpacing(12);
    column->addStretch(1);
    column->addWidget(new SymbolView("text.bubble"_symbol, Theme::textFaint, 26), 0, Qt::AlignHCenter);
    m_noteTitle = new ThemedLabel(QString(), Theme::text, Theme::font(14, QFont::DemiBold));
    m_noteTitle->setObjectName(QStringLiteral("nativeNoteTitle"));
    column->addWidget(m_noteTitle, 0, Qt::AlignHCenter);
    column->addWidget(new ThemedLabel(tr(noteDetail), Theme::textMuted, Theme::font(12.5)), 0, Qt::AlignHCenter);
    auto* button = new SecondaryButton(tr(switchTitle));
    button->setObjectName(QStringLiteral("nativeSwitchToTerminal"));
    connect(button, &QAbstractButton::clicked, this, &NativeSessionView::switchToTerminal);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

QWidget* NativeSessionView::makeSession()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("nativeSession"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_transcript = new NativeTranscript(&m_state);
    column->addWidget(m_transcript, 1);
    m_promptSlot = new QVBoxLayout;
    m_promptSlot->setContentsMargins(14, 0, 14, 8);
    column->addLayout(m_promptSlot);
    m_status = new NativeStatusBar;
    column->addWidget(m_status);
    m_composer = new NativeComposer(*m_agent, m_readOnly, [this](const Wire::SessionInput& input) { return sendInput(input); }, &m_state);
    column->addWidget(m_composer);
    return page;
}

void NativeSessionView::findStore()
{
    NativeSessionStore* store = m_state.factory().sessionStore(m_sessionID);
    if (store != m_store.data())
        follow(store);
    showState();
}

// Each part follows only the store's properties it shows.
void NativeSessionView::follow(NativeSessionStore* store)
{
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (store && m_session) {
        connect(store, &NativeSessionStore::unavailableChanged, this, &NativeSessionView::showState);
        connect(store, &NativeSessionStore::eventsChanged, this, &NativeSessionView::scheduleRows);
        connect(store, &NativeSessionStore::promptChanged, this, &NativeSessionView::showPrompt);
        connect(store, &NativeSessionStore::answeringChanged, this, &NativeSessionView::showPrompt);
        connect(store, &NativeSessionStore::turnStateChanged, this, &NativeSessionView::showTurn);
        connect(store, &NativeSessionStore::usageChanged, this, &NativeSessionView::showTurn);
    }
    if (m_session) {
        showRows();
        showPrompt();
        showTurn();
    }
}

NativeSessionView::Shown NativeSessionView::shown() const
{
    if (!m_session || (m_store && m_store->unavailable()))
        return Shown::note;
    return m_store ? Shown::session : Shown::loading;
}

QString NativeSessionView::noteTitle() const
{
    return m_noteTitle->text();
}

void NativeSessionView::showState()
{
    m_noteTitle->setText(tr(m_session ? noTranscriptTitle : unsupportedTitle));
    switch (shown()) {
    case Shown::loading:
        m_pages->setCurrentWidget(m_loading);
        break;
    case Shown::session:
        m_pages->setCurrentWidget(m_session);
        break;
    case Shown::note:
        m_pages->setCurrentWidget(m_note);
        break;
    }
}

// Several batches in one turn of the event loop lay the transcript out once.
void NativeSessionView::scheduleRows()
{
    if (m_rowsPending)
        return;
    m_rowsPending = true;
    QTimer::singleShot(0, this, [this] { flush(); });
}

void NativeSessionView::flush()
{
    if (m_rowsPending)
        showRows();
    if (m_transcript)
        m_transcript->flush();
}

void NativeSessionView::showRows()
{
    m_rowsPending = false;
    m_transcript->setRows(m_store ? m_store->rows() : std::vector<NativeRow>{});
}

void NativeSessionView::showPrompt()
{
    // Later, since the card may be the one whose answer changed the store.
    if (m_prompt) {
        m_prompt->hide();
        m_prompt->deleteLater();
        m_prompt = nullptr;
    }
    if (!m_store || !m_store->prompt())
        return;
    const std::string promptId = m_store->prompt()->id;
    m_prompt = new NativePromptCard(
        *m_store->prompt(), m_store->answering(), m_readOnly,
        [this, promptId](const std::string& key) { sendInput(Wire::SessionInputKey{promptId, key}); }, &m_state);
    m_promptSlot->addWidget(m_prompt);
}

void NativeSessionView::showTurn()
{
    m_status->setTurn(m_store ? m_store->turnState() : std::nullopt, m_store ? m_store->usage() : std::nullopt);
}

bool NativeSessionView::sendInput(const Wire::SessionInput& input)
{
    return m_state.factory().sendInput(m_machineID, m_sessionID, input);
}

void NativeSessionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::editorBG.in(*this));
}
