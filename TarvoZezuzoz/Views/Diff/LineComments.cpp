#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Diff/LineComments.h>

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Diff/DiffNoteRules.h>
#include <TarvoZezuzoz/Models/Diff/DiffReview.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/Views/HoverCards/PreviewHover.h>

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>

using namespace SymbolLiterals;

namespace {

constexpr double noteEditorTextSize = 13;
constexpr int noteEditorPadding = 6;
constexpr double noteEditorCorner = 7;
constexpr int noteCardPadding = 12;
constexpr int noteHeaderHeight = 32;

// The widgets of one review screen: every card under the same scroll area (the screen's file
// list), or under the same window when the card stands alone.
template <class Card>
QList<Card*> noteCardsBeside(QWidget& card)
{
    QWidget* scope = card.window();
    for (QWidget* up = card.parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<QAbstractScrollArea*>(up)) {
            scope = up;
            break;
        }
    }
    QList<Card*> found = scope->findChildren<Card*>();
    found.removeAll(&card);
    return found;
}

QHBoxLayout* noteRowLayout(int spacing)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

} // namespace

NoteEditor::NoteEditor(const QString& placeholder, QWidget* parent) : QPlainTextEdit(parent)
{
    setPlaceholderText(placeholder);
    setFont(Theme::font(noteEditorTextSize));
    setFrameShape(QFrame::NoFrame);
    document()->setDocumentMargin(noteEditorPadding);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setTabChangesFocus(true);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
        setFixedHeight(sizeHint().height());
        updateGeometry();
    });
    setFixedHeight(sizeHint().height());
}

QSize NoteEditor::sizeHint() const
{
    const int lineHeight = QFontMetrics(font()).lineSpacing();
    const int lines = std::max(1, int(document()->documentLayout()->documentSize().height()));
    const int content = lines * lineHeight + 2 * int(document()->documentMargin());
    return {QPlainTextEdit::sizeHint().width(), std::clamp(content, lowest, highest)};
}

void NoteEditor::keyPressEvent(QKeyEvent* event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && event->modifiers().testFlag(Qt::ControlModifier)) {
        emit confirmRequested();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void NoteEditor::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF ground = QRectF(viewport()->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(Theme::stroke.in(*this), 1));
        painter.setBrush(Theme::editorBG.in(*this));
        painter.drawRoundedRect(ground, noteEditorCorner, noteEditorCorner);
    }
    QPlainTextEdit::paintEvent(event);
}

// Composer -------------------------------------------------------------------------------------------

LineCommentComposer::LineCommentComposer(AppState& state, std::string taskID, std::string path, std::vector<DiffLine> rows,
                                         LineSelection selection, QWidget* parent)
    : DiffCardFrame(faded(Theme::accent, 0.5), parent), m_state(&state), m_taskID(std::move(taskID)),
      m_path(std::move(path)), m_rows(std::move(rows)), m_selection(std::move(selection))
{
    setObjectName(QStringLiteral("LineCommentComposer"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(noteCardPadding, noteCardPadding, noteCardPadding, noteCardPadding + shadowRoom);
    column->setSpacing(8);

    auto* titleRow = noteRowLayout(6);
    titleRow->addWidget(new SymbolView("text.bubble"_symbol, Theme::textMuted, 11, this));
    auto* title = ThemedLabel::elided(this->title(), Theme::textMuted, Theme::monospacedFont(11.5), this, QStringLiteral("ComposerTitle"));
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);

    m_editor = new NoteEditor(QString::fromLatin1(placeholder), this);
    m_editor->setObjectName(QStringLiteral("ComposerEditor"));
    column->addWidget(m_editor);

    auto* buttons = noteRowLayout(8);
    buttons->addWidget(ThemedLabel::line(QStringLiteral("Ctrl+\u21A9 to add"), Theme::textFaint, Theme::font(11), this));
    buttons->addStretch(1);
    auto* cancelButton = new SmallButton(QStringLiteral("Cancel"), false, this);
    cancelButton->setObjectName(QStringLiteral("ComposerCancel"));
    buttons->addWidget(cancelButton);
    m_addButton = new SmallButton(QStringLiteral("Add to review"), true, this);
    m_addButton->setObjectName(QStringLiteral("ComposerAdd"));
    buttons->addWidget(m_addButton);
    column->addLayout(buttons);

    connect(cancelButton, &QAbstractButton::clicked, this, &LineCommentComposer::cancel);
    connect(m_addButton, &QAbstractButton::clicked, this, &LineCommentComposer::add);
    connect(m_editor, &NoteEditor::confirmRequested, this, [this] {
        if (m_addButton->isEnabled())
            add();
    });
    connect(m_editor, &QPlainTextEdit::textChanged, this, &LineCommentComposer::textChanged);
    textChanged();
    setFocusProxy(m_editor);
}

QString LineCommentComposer::title() const
{
    return QStringLiteral("Comment on ") + QString::fromStdString(DiffNotes::anchorLabel(m_path, m_rows, m_selection));
}

void LineCommentComposer::textChanged()
{
    m_addButton->setEnabled(!DiffNotes::trimmedComment(m_editor->text().toStdString()).empty());
}

bool LineCommentComposer::add()
{
    if (!m_state)
        return false;
    const auto note = DiffNotes::commentNote(m_path, m_rows, m_selection, m_editor->text().toStdString());
    if (!note)
        return false;
    m_state->operations().reviewDraft(m_taskID)->add(*note);
    m_editor->clear();
    emit added();
    return true;
}

void LineCommentComposer::cancel()
{
    m_editor->clear();
    emit cancelled();
}

// Opening the composer closes any card's edit form on the same screen, unsaved.
void LineCommentComposer::showEvent(QShowEvent* event)
{
    DiffCardFrame::showEvent(event);
    if (m_announced)
        return;
    m_announced = true;
    for (DraftNoteCard* card : noteCardsBeside<DraftNoteCard>(*this))
        card->cancelEditing();
    m_editor->setFocus(Qt::OtherFocusReason);
}

// Note card ------------------------------------------------------------------------------------------

DraftNoteCard::DraftNoteCard(AppState& state, std::string taskID, DraftNote note, QWidget* parent)
    : DiffCardFrame(faded(Theme::accent, 0.35), parent), m_state(&state), m_taskID(std::move(taskID)),
      m_draft(state.operations().reviewDraft(m_taskID)), m_note(std::move(note))
{
    setObjectName(QStringLiteral("DraftNoteCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, shadowRoom);
    column->setSpacing(0);
    column->addWidget(buildHeader(state));
    column->addWidget(new Hairline(false, this));
    column->addWidget(buildBody(state));
    connectActions();
    showMode();
}

// The author, the pending badge, the lines it is on, and Edit and Delete.
QWidget* DraftNoteCard::buildHeader(AppState& state)
{
    auto* header = new QWidget(this);
    header->setFixedHeight(noteHeaderHeight);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(noteCardPadding, 0, noteCardPadding, 0);
    headerRow->setSpacing(6);
    headerRow->addWidget(new AgentAvatar(state.taskSource().me(), 16, false, false, header));
    headerRow->addWidget(ThemedLabel::line(QStringLiteral("You"), Theme::text, Theme::font(12, QFont::DemiBold), header));
    CapsuleStyle pending;
    pending.text = QStringLiteral("Pending");
    pending.textSize = 10;
    pending.textWeight = QFont::DemiBold;
    pending.color = Theme::accent;
    pending.padding = 6;
    pending.height = 16;
    pending.fillOpacity = 0.13;
    headerRow->addWidget(new CapsuleBadge(pending, header));
    m_anchor = ThemedLabel::elided(anchorText(), Theme::textMuted, Theme::monospacedFont(11), header, QStringLiteral("NoteAnchor"));
    headerRow->addWidget(m_anchor, 1);
    m_editButton = new DiffIconButton("pencil.line"_symbol, QStringLiteral("Edit"), header);
    m_editButton->setObjectName(QStringLiteral("NoteEdit"));
    m_deleteButton = new DiffIconButton("trash"_symbol, QStringLiteral("Delete"), header);
    m_deleteButton->setObjectName(QStringLiteral("NoteDelete"));
    headerRow->addWidget(m_editButton);
    headerRow->addWidget(m_deleteButton);
    return header;
}

// The note as it reads, and the form that edits it in its place.
QWidget* DraftNoteCard::buildBody(AppState& state)
{
    auto* bodyArea = new QWidget(this);
    auto* bodyColumn = new QVBoxLayout(bodyArea);
    bodyColumn->setContentsMargins(noteCardPadding, noteCardPadding, noteCardPadding, noteCardPadding);
    bodyColumn->setSpacing(8);
    m_body = new MarkdownPreview(&state, bodyArea);
    m_body->setObjectName(QStringLiteral("NoteBody"));
    PreviewHover::follow(*m_body, state);
    m_body->setBaseSize(13);
    m_body->setThumbnails(false);
    followHeightOf(*m_body);
    m_body->setSource(QString::fromStdString(m_note.note.text));
    bodyColumn->addWidget(m_body);

    m_editForm = new QWidget(bodyArea);
    auto* formColumn = new QVBoxLayout(m_editForm);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(8);
    m_editor = new NoteEditor(QString::fromLatin1(LineCommentComposer::placeholder), m_editForm);
    m_editor->setObjectName(QStringLiteral("NoteEditor"));
    formColumn->addWidget(m_editor);
    auto* formButtons = noteRowLayout(8);
    formButtons->addStretch(1);
    m_cancelButton = new SmallButton(QStringLiteral("Cancel"), false, m_editForm);
    m_cancelButton->setObjectName(QStringLiteral("NoteCancel"));
    m_saveButton = new SmallButton(QStringLiteral("Save"), true, m_editForm);
    m_saveButton->setObjectName(QStringLiteral("NoteSave"));
    formButtons->addWidget(m_cancelButton);
    formButtons->addWidget(m_saveButton);
    formColumn->addLayout(formButtons);
    bodyColumn->addWidget(m_editForm);
    return bodyArea;
}

void DraftNoteCard::connectActions()
{
    connect(m_editButton, &QAbstractButton::clicked, this, &DraftNoteCard::startEditing);
    connect(m_deleteButton, &QAbstractButton::clicked, this, &DraftNoteCard::remove);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &DraftNoteCard::cancelEditing);
    connect(m_saveButton, &QAbstractButton::clicked, this, &DraftNoteCard::saveEdit);
    connect(m_editor, &NoteEditor::confirmRequested, this, [this] {
        if (m_saveButton->isEnabled())
            saveEdit();
    });
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        m_saveButton->setEnabled(!DiffNotes::trimmedComment(m_editor->text().toStdString()).empty());
    });
    connect(m_draft.get(), &ReviewDraft::notesChanged, this, &DraftNoteCard::draftChanged);
}

QString DraftNoteCard::anchorText() const
{
    return QString::fromStdString(DiffReview::anchor(m_note.note));
}

void DraftNoteCard::showMode()
{
    m_body->setVisible(!m_editing);
    m_editForm->setVisible(m_editing);
    m_editButton->setVisible(!m_editing);
    m_deleteButton->setVisible(!m_editing);
    updateGeometry();
}

// Another view edited the same draft: the card shows the note as it now is.
void DraftNoteCard::draftChanged()
{
    const auto& notes = m_draft->notes();
    const auto found = std::ranges::find(notes, m_note.id, &DraftNote::id);
    if (found == notes.end() || *found == m_note)
        return;
    m_note = *found;
    m_anchor->setText(anchorText());
    m_body->setSource(QString::fromStdString(m_note.note.text));
}

void DraftNoteCard::startEditing()
{
    for (LineCommentComposer* composer : noteCardsBeside<LineCommentComposer>(*this))
        emit composer->setAside();
    for (DraftNoteCard* card : noteCardsBeside<DraftNoteCard>(*this))
        card->cancelEditing();
    m_editor->setPlainText(QString::fromStdString(m_note.note.text));
    m_editing = true;
    showMode();
    m_editor->setFocus(Qt::OtherFocusReason);
    emit editingStarted();
}

void DraftNoteCard::cancelEditing()
{
    if (!m_editing)
        return;
    m_editing = false;
    showMode();
}

bool DraftNoteCard::saveEdit()
{
    const std::string text = DiffNotes::trimmedComment(m_editor->text().toStdString());
    if (text.empty())
        return false;
    m_draft->update(m_note.id, text);
    m_editing = false;
    showMode();
    return true;
}

void DraftNoteCard::remove()
{
    m_draft->remove(m_note.id);
}
