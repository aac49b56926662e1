#include <TarvoZezuzoz/Views/Compose/ComposeView.h>

#include <TarvoZezuzoz/Components/Layout/FlowLayout.h>
#include <TarvoZezuzoz/Components/ClientFollow.h>
#include <TarvoZezuzoz/Components/ColorDot.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/Text/MarkdownEditor.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreviewTab.h>
#include <TarvoZezuzoz/Components/Text/MentionPicker.h>
#include <TarvoZezuzoz/Components/Text/TaskRefPicker.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Compose/BriefReading.h>
#include <TarvoZezuzoz/Models/Compose/ComposeLayout.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Compose/AIDraftCard.h>
#include <TarvoZezuzoz/Views/Compose/ComposeButton.h>
#include <TarvoZezuzoz/Views/Compose/ComposeFooter.h>
#include <TarvoZezuzoz/Views/Compose/ComposeTemplates.h>
#include <TarvoZezuzoz/Views/Compose/ZezuzozReadingPanel.h>
#include <TarvoZezuzoz/Views/HoverCards/PreviewHover.h>
#include <TarvoZezuzoz/Views/Shared/ShellChanges.h>

#include <QAbstractTextDocumentLayout>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTimer>

using namespace SymbolLiterals;

namespace {

constexpr int composeSideSpacing = 36;
constexpr int composeStackedSpacing = 28;
constexpr int composeSidePadding = 40;
constexpr int composeStackedPadding = 24;
constexpr int composeVerticalPadding = 28;
// The spacing between the columns and the padding on both sides of them.
constexpr int composeBlockExtra = composeSideSpacing + 2 * composeSidePadding;
constexpr int composeActionBarHeight = 60;
constexpr double composeTitleSize = 26;

QString composeText(const std::string& text)
{
    return QString::fromStdString(text);
}

Symbol composeSymbolNamed(const char* name)
{
    return Icons::find(name).value_or("doc.text"_symbol);
}

// The title: a borderless text box in a large font that grows downwards as the title wraps. Return
// moves on to the brief instead of breaking the line.
class ComposeTitleField final : public QTextEdit {
public:
    explicit ComposeTitleField(QWidget* parent) : QTextEdit(parent)
    {
        setAcceptRichText(false);
        setTabChangesFocus(true);
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFont(Theme::font(composeTitleSize, QFont::DemiBold));
        setPlaceholderText(QString::fromLatin1(ComposeView::titlePlaceholder));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        viewport()->setAutoFillBackground(false);
        document()->setDocumentMargin(2);
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] { fitHeight(); });
        fitHeight();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool plainReturn = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                                 (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plainReturn) {
            focusNextChild();
            return;
        }
        QTextEdit::keyPressEvent(event);
    }
    void changeEvent(QEvent* event) override
    {
        QTextEdit::changeEvent(event);
        if (event->type() == QEvent::PaletteChange) {
            QPalette colours = palette();
            colours.setColor(QPalette::Text, Theme::text.in(*this));
            colours.setColor(QPalette::Base, Qt::transparent);
            setPalette(colours);
        }
    }

private:
    void fitHeight() { setFixedHeight(qMax(fontMetrics().height(), qCeil(document()->size().height())) + 4); }
};

// The Preview tab of the brief: the app's Markdown renderer at the composer's body size.
QWidget* briefPreview(AppState& state, QWidget* parent)
{
    auto* tab = new MarkdownPreviewTab(state, parent);
    tab->preview().setBaseSize(13.5);
    tab->preview().setThumbnails(false);
    PreviewHover::follow(tab->preview(), state);
    return tab;
}

QWidget* actionBarDivider(QWidget* parent)
{
    auto* line = new Hairline(true, parent);
    line->setFixedHeight(16);
    return line;
}

bool composerSignedIn(const AppState& state)
{
    return state.factory().isSignedIn();
}

bool composerAIBusy(const AppState& state)
{
    const Wire::Draft* record = state.composer().aiDraft();
    return ComposeLayout::isAIBusy(state.composer().aiDraftID().has_value(), record ? std::optional(record->state) : std::nullopt);
}

// The sample person the worked example mentions, so the reading panel notifies someone.
QString composeExampleLogin()
{
    const std::vector<Agent> people = ZezuzozData::people(LiveData{});
    for (auto person = people.rbegin(); person != people.rend(); ++person)
        if (person->github)
            return composeText(*person->github);
    return QString();
}

} // namespace

ComposeView::ComposeView(AppState& state, double editorWidth, double panelWidth, QWidget* parent)
    : QWidget(parent), m_state(state), m_editorWidth(editorWidth), m_panelWidth(panelWidth),
      m_seenFocusRequest(state.composer().composeFocusRequest())
{
    setObjectName(QStringLiteral("ComposeView"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("compose.scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(buildContent());
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->widget()->setAutoFillBackground(false);
    page->addWidget(m_scroll, 1);
    auto* foot = new QWidget(this);
    foot->setFixedHeight(composeActionBarHeight);
    m_actionBarHost = new QVBoxLayout(foot);
    m_actionBarHost->setContentsMargins(0, 0, 0, 0);
    m_actionBarHost->setSpacing(0);
    m_actionBarHost->addWidget(new Hairline(false, foot));
    page->addWidget(foot);

    m_refresh = followShellChanges(state, this, [this] { refresh(); });
    connect(&state.composer(), &Composer::aiDraftChanged, m_refresh, &ClientFollow::schedule);
    connect(&state.operations(), &TaskOperations::riskChanged, m_refresh, &ClientFollow::schedule);
    // The factory's record of the draft decides whether "Draft with AI" is busy.
    m_refresh->follow(state.factory(), {&ZezuzozRecords::goalsChanged, &ZezuzozRecords::zezuzozGoalsChanged, &ZezuzozRecords::policyChanged,
                                           &ZezuzozRecords::intakeChanged, &ZezuzozRecords::draftsChanged});
    refresh();
}

QWidget* ComposeView::buildContent()
{
    auto* content = new QWidget;
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addStretch();
    m_block = new QWidget(content);
    m_block->setObjectName(QStringLiteral("compose.block"));
    m_block->setMaximumWidth(int(m_editorWidth + m_panelWidth) + composeBlockExtra);
    m_block->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    centring->addWidget(m_block, 1);
    centring->addStretch();
    m_columns = new QBoxLayout(QBoxLayout::LeftToRight, m_block);
    m_editorColumn = buildEditorColumn(m_block);
    m_panel = new ZezuzozReadingPanel(m_state, m_block);
    m_columns->addWidget(m_editorColumn, 1);
    m_columns->addWidget(m_panel);
    // Room the columns do not need stays after them, never between the editor and a panel below it.
    m_columns->addStretch();
    return content;
}

QWidget* ComposeView::buildEditorColumn(QWidget* parent)
{
    auto* column = new QWidget(parent);
    column->setObjectName(QStringLiteral("compose.editorColumn"));
    column->setMaximumWidth(int(m_editorWidth));
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    stack->addWidget(buildHeader(column));
    buildTitle(column);
    stack->addWidget(m_title);
    m_templatesHost = new QVBoxLayout;
    m_templatesHost->setContentsMargins(0, 0, 0, 0);
    stack->addLayout(m_templatesHost);
    m_aiCardHost = new QVBoxLayout;
    m_aiCardHost->setContentsMargins(0, 0, 0, 0);
    stack->addLayout(m_aiCardHost);
    buildEditor(column);
    stack->addWidget(m_editor);
    stack->addStretch();
    return column;
}

QWidget* ComposeView::buildHeader(QWidget* parent)
{
    auto* header = new QWidget(parent);
    header->setObjectName(QStringLiteral("compose.header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const QFont font = Theme::font(12.5);
    row->addWidget(new SymbolView("square.and.pencil"_symbol, Theme::accent, 12.5, header));
    row->addWidget(new ThemedLabel(QStringLiteral("New task"), Theme::textMuted, font, header));
    row->addWidget(new ThemedLabel(QStringLiteral("·"), Theme::textFaint, font, header));
    auto* dot = new ColorDot(Theme::textMuted, header);
    m_goalDot = dot;
    row->addWidget(dot);
    m_goalName = new ThemedLabel(QString(), Theme::textMuted, font, header);
    m_goalName->setObjectName(QStringLiteral("compose.goalName"));
    row->addWidget(m_goalName);
    row->addStretch();
    return header;
}

void ComposeView::buildTitle(QWidget* parent)
{
    m_title = new ComposeTitleField(parent);
    m_title->setObjectName(QStringLiteral("compose.title"));
    connect(m_title, &QTextEdit::textChanged, this, [this] { writeTitle(m_title->toPlainText()); });
}

void ComposeView::buildEditor(QWidget* parent)
{
    MarkdownEditor::Services services;
    services.state = &m_state;
    services.factory = &m_state.factory();
    services.makePreview = [this](QWidget* host) { return briefPreview(m_state, host); };
    m_editor = new MarkdownEditor(QStringLiteral("Describe the outcome, context and constraints.\n\nAdd a “## Done when” checklist: "
                                                 "each item becomes a check the builder has to prove."),
                                  briefMinHeight, [this] { focusTitle(); }, std::move(services), parent);
    m_editor->setObjectName(QStringLiteral("compose.brief"));
    connect(m_editor, &MarkdownEditor::textEdited, this, &ComposeView::writeBody);
}

void ComposeView::writeTitle(const QString& title)
{
    const std::string text = title.toStdString();
    if (text == m_state.composer().draft().title)
        return;
    ComposeDraft draft = m_state.composer().draft();
    draft.title = text;
    m_state.composer().setDraft(std::move(draft));
}

void ComposeView::writeBody(const QString& body)
{
    const std::string text = body.toStdString();
    if (text == m_state.composer().draft().body)
        return;
    ComposeDraft draft = m_state.composer().draft();
    draft.body = text;
    m_state.composer().setDraft(std::move(draft));
}

void ComposeView::flush()
{
    m_refresh->flush();
}

void ComposeView::refresh()
{
    refreshHeader();
    refreshTitle();
    if (const QString body = composeText(m_state.composer().draft().body); m_editor->text() != body)
        m_editor->setText(body);
    refreshTemplates();
    refreshAIDraftCard();
    m_panel->setReading(BriefReading(m_state.composer().draft().body, ZezuzozData::people(m_state.liveData())));
    refreshActionBar();
    applyLayout();
    if (m_state.composer().composeFocusRequest() != m_seenFocusRequest) {
        m_seenFocusRequest = m_state.composer().composeFocusRequest();
        focusTitle();
    }
}

void ComposeView::refreshHeader()
{
    const Goal goal = ZezuzozData::goal(m_state.liveData(), m_state.composer().draft().goal);
    const bool known = std::ranges::any_of(ZezuzozData::activeGoals(m_state.liveData()),
                                           [&](const Goal& active) { return active.id == goal.id; });
    m_goalName->setText(known ? composeText(goal.name) : composeText(m_state.composer().draft().goal));
    m_goalDot->setColor(known ? ThemeColor::of(goal.color) : Theme::textMuted);
}

void ComposeView::refreshTitle()
{
    const QString title = composeText(m_state.composer().draft().title);
    if (m_title->toPlainText() == title)
        return;
    const QSignalBlocker quiet(m_title);
    m_title->setPlainText(title);
    m_title->moveCursor(QTextCursor::End);
}

ComposeButton* ComposeView::chip(const QString& title, const char* icon, std::function<void()> action, QWidget* parent)
{
    auto* button = new ComposeButton(ComposeButton::Look::chip, composeSymbolNamed(icon), title, parent);
    button->setObjectName(QStringLiteral("compose.template.") + title);
    connect(button, &QAbstractButton::clicked, this, std::move(action));
    return button;
}

void ComposeView::refreshTemplates()
{
    const bool live = composerSignedIn(m_state);
    const bool busy = composerAIBusy(m_state);
    const QString key = QString::number(int(live)) + QString::number(int(busy));
    if (m_templatesKey == key)
        return;
    m_templatesKey = key;
    delete m_templates;
    m_templates = new QWidget(m_editorColumn);
    m_templates->setObjectName(QStringLiteral("compose.templates"));
    // The chips wrap onto a second line rather than widen the page past a narrow window.
    auto* row = new FlowLayout(m_templates);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    std::vector<ComposeButton*> chips;
    for (const ComposeTemplate& shape : ComposeTemplates::templates) {
        const QString text = QString::fromUtf8(shape.text);
        chips.push_back(chip(
            QString::fromLatin1(shape.name), shape.icon, [this, text] { writeBody(text); }, m_templates));
    }
    chips.push_back(chip(
        QStringLiteral("Example brief"), "doc.richtext", [this] {
            writeTitle(QString::fromLatin1(ComposeTemplates::exampleTitle));
            writeBody(ComposeTemplates::exampleBrief(composeExampleLogin()));
        },
        m_templates));
    // As tall as the chips, so that its words sit on their line.
    const auto lead = [&](const QString& text) {
        auto* label = new ThemedLabel(text, Theme::textMuted, Theme::font(12), m_templates);
        label->setFixedHeight(chips.front()->sizeHint().height());
        return label;
    };
    if (live) {
        auto* ai = new ComposeButton(ComposeButton::Look::ai, "sparkles"_symbol, QStringLiteral("Draft with AI"), m_templates);
        ai->setObjectName(QStringLiteral("compose.draftWithAI"));
        ai->setToolTip(QString::fromUtf8(aiHelp));
        ai->setEnabled(!busy);
        connect(ai, &QAbstractButton::clicked, this, [this] { m_state.composer().draftWithAI(); });
        row->addWidget(ai);
        ThemedLabel* orStart = lead(QStringLiteral("or start from"));
        orStart->setContentsMargins(4, 0, 0, 0);
        row->addWidget(orStart);
    } else {
        row->addWidget(lead(QStringLiteral("Start from")));
    }
    for (ComposeButton* each : chips)
        row->addWidget(each);
    m_templatesHost->addWidget(m_templates);
}

void ComposeView::refreshAIDraftCard()
{
    const bool asked = m_state.composer().aiDraftID().has_value();
    if (asked == (m_aiCard != nullptr))
        return;
    if (!asked) {
        delete m_aiCard;
        m_aiCard = nullptr;
        return;
    }
    m_aiCard = new AIDraftCard(m_state, m_editorColumn);
    m_aiCard->setObjectName(QStringLiteral("compose.aiDraftCard"));
    m_aiCardHost->addWidget(m_aiCard);
}

void ComposeView::refreshActionBar()
{
    const ComposeDraft& draft = m_state.composer().draft();
    const bool parked = m_state.composer().parkedDraft() && !m_state.composer().parkedDraft()->isEmpty();
    const std::size_t checks = BriefReading(draft.body, ZezuzozData::people(m_state.liveData())).doneWhen.size();
    const QString line = composeText(ComposeLayout::checklistLine(checks, m_state.composer().assignee(draft).name));
    const QString key = QString::number(int(draft.isEmpty())) + QString::number(int(parked)) + line;
    if (m_actionBarKey == key)
        return;
    m_actionBarKey = key;
    delete m_actionBar;
    auto* footer = new ComposeFooter(composeSidePadding, composeActionBarHeight - 1, m_actionBarHost->parentWidget());
    m_actionBar = footer;
    m_actionBar->setObjectName(QStringLiteral("compose.actionBar"));
    const QFont font = Theme::font(12);
    if (!draft.isEmpty()) {
        auto* discard = new ComposeButton(ComposeButton::Look::discard, "trash"_symbol, QStringLiteral("Discard draft"), m_actionBar);
        discard->setObjectName(QStringLiteral("compose.discard"));
        discard->setToolTip(QStringLiteral("Throw this brief away"));
        connect(discard, &QAbstractButton::clicked, this, [this] { m_state.composer().discardDraft(); });
        footer->addLeading(discard);
        footer->addLeading(actionBarDivider(m_actionBar));
    }
    if (parked) {
        auto* note = new QWidget(m_actionBar);
        note->setObjectName(QStringLiteral("compose.setAside"));
        note->setToolTip(QStringLiteral("Your unsent draft comes back once this one is sent or discarded"));
        auto* noteRow = new QHBoxLayout(note);
        noteRow->setContentsMargins(0, 0, 0, 0);
        noteRow->setSpacing(4);
        noteRow->addWidget(new SymbolView("tray.and.arrow.down"_symbol, Theme::State::drafting, 11, note));
        noteRow->addWidget(new ThemedLabel(QStringLiteral("1 draft set aside"), Theme::State::drafting, Theme::font(12, QFont::Medium), note));
        footer->addLeading(note);
        footer->addLeading(actionBarDivider(m_actionBar));
    }
    // A window too narrow even for the line's own row cuts it short rather than pushing the buttons out of sight.
    auto* info = ThemedLabel::elided(line, Theme::textMuted, font, m_actionBar, QStringLiteral("compose.checklistLine"));
    info->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    footer->setLine(new SymbolView("info.circle"_symbol, Theme::textMuted, 11, m_actionBar), info);
    auto* scratchpad = new ComposeButton(ComposeButton::Look::secondary, "note.text"_symbol, QStringLiteral("Save to scratchpad"), m_actionBar);
    scratchpad->setObjectName(QStringLiteral("compose.saveToScratchpad"));
    connect(scratchpad, &QAbstractButton::clicked, this, [this] { m_state.composer().saveDraftAsNote(); });
    footer->addButton(scratchpad, true);
    auto* save = new ComposeButton(ComposeButton::Look::secondary, "pencil.line"_symbol, QStringLiteral("Save draft"), m_actionBar);
    save->setObjectName(QStringLiteral("compose.saveDraft"));
    connect(save, &QAbstractButton::clicked, this, [this] { m_state.composer().submitDraft(false); });
    footer->addButton(save, true);
    auto* send = new ComposeButton(ComposeButton::Look::primary, "paperplane.fill"_symbol, QStringLiteral("Send to planning"), m_actionBar);
    send->setObjectName(QStringLiteral("compose.send"));
    send->setHint(QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText));
    connect(send, &QAbstractButton::clicked, this, [this] { m_state.composer().submitDraft(true); });
    footer->addButton(send, false);
    m_actionBarHost->addWidget(m_actionBar, 1);
}

void ComposeView::applyLayout()
{
    m_stacked = ComposeLayout::isStacked(m_state.windowLayout().windowWidth(), m_state.windowLayout().sidebarSpace(), m_state.taskPanelVisible());
    const int padding = m_stacked ? composeStackedPadding : composeSidePadding;
    m_columns->setContentsMargins(padding, composeVerticalPadding, padding, composeVerticalPadding);
    // Side by side the editor takes the width the panel leaves; stacked, the panel follows it closely.
    m_columns->setStretchFactor(m_editorColumn, m_stacked ? 0 : 1);
    if (m_stacked) {
        m_columns->setDirection(QBoxLayout::TopToBottom);
        m_columns->setSpacing(composeStackedSpacing);
        m_panel->setMinimumWidth(0);
        m_panel->setMaximumWidth(int(m_editorWidth));
        m_columns->setAlignment(m_editorColumn, Qt::Alignment());
        m_columns->setAlignment(m_panel, Qt::Alignment());
    } else {
        m_columns->setDirection(QBoxLayout::LeftToRight);
        m_columns->setSpacing(composeSideSpacing);
        m_panel->setFixedWidth(int(m_panelWidth));
        m_columns->setAlignment(m_editorColumn, Qt::AlignTop);
        m_columns->setAlignment(m_panel, Qt::AlignTop);
    }
}

void ComposeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        focusTitle();
}

void ComposeView::focusTitle()
{
    QTimer::singleShot(0, this, [this] {
        m_title->setFocus(Qt::OtherFocusReason);
        QTimer::singleShot(0, this, [this] {
            if (window()->focusWidget() != m_title)
                return;
            QTextCursor caret = m_title->textCursor();
            caret.movePosition(QTextCursor::End);
            m_title->setTextCursor(caret);
        });
    });
}
