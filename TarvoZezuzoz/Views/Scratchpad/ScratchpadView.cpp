#include "ScratchpadView.h"

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/ChromeButton.h>
#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/HoverRow.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/Text/MarkdownEditor.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreviewTab.h>
#include <TarvoZezuzoz/Components/Text/MentionPicker.h>
#include <TarvoZezuzoz/Components/Text/TaskRefPicker.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Scratchpad/ScratchpadRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/NotesAndDocs.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Components/ClientFollow.h>

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

std::optional<Note> noteWithId(const std::vector<Note>& notes, const QUuid& id)
{
    for (const Note& note : notes)
        if (note.id == id)
            return note;
    return std::nullopt;
}

QWidget* centred(QWidget* content, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->addStretch(1);
    column->addWidget(content, 0, Qt::AlignHCenter);
    column->addStretch(1);
    content->setParent(holder);
    return holder;
}

// The page's small buttons: a symbol, and a label when there is one, on the neutral fill.
ChromeButton::Face plateFace(Symbol symbol, QString label)
{
    ChromeButton::Face face;
    face.symbol = symbol;
    face.symbolColor = Theme::text;
    face.label = std::move(label);
    face.font = Theme::font(12);
    face.textColor = Theme::text;
    face.fill = Theme::fill;
    face.height = 26;
    face.spacing = 5;
    face.cornerRadius = 6;
    face.leftPadding = 8;
    face.rightPadding = 8;
    if (face.label.isEmpty())
        face.square = 26;
    return face;
}

} // namespace

// One note in the list: title and age, the first line of its body, and the task it became.
class NoteRow final : public HoverRow {
public:
    NoteRow(AppState& state, const Note& note, QWidget* parent)
        : HoverRow(parent), m_state(state), m_id(note.id),
          m_title(new ThemedLabel(QString(), Theme::text, Theme::font(13, QFont::Medium), this)),
          m_age(new ThemedLabel(QString(), Theme::textFaint, Theme::font(11), this)),
          m_preview(new ThemedLabel(QString(), Theme::textMuted, Theme::font(12), this)),
          m_task(new ThemedLabel(QString(), Theme::State::planning, Theme::monospacedFont(11), this))
    {
        setObjectName(QStringLiteral("note.row"));
        setCursor(Qt::PointingHandCursor);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(10, 8, 10, 8);
        column->setSpacing(2);
        auto* top = new QHBoxLayout;
        m_title->setObjectName(QStringLiteral("note.title"));
        m_age->setObjectName(QStringLiteral("note.age"));
        m_title->setElidedAtEnd(true);
        top->addWidget(m_title, 1);
        top->addWidget(m_age);
        column->addLayout(top);
        m_preview->setObjectName(QStringLiteral("note.preview"));
        m_preview->setTextFormat(Qt::PlainText);
        m_preview->setLineLimit(2);
        column->addWidget(m_preview);
        m_task->setObjectName(QStringLiteral("note.task"));
        column->addWidget(m_task);
        bind(note);
    }

    void bind(const Note& note)
    {
        m_title->setText(text(ScratchpadRules::titleOrUntitled(note)));
        m_title->setColor(note.title.empty() ? Theme::textMuted : Theme::text);
        m_age->setText(text(note.updated));
        const std::string preview = ScratchpadRules::previewLine(note.body);
        m_preview->setText(text(preview));
        m_preview->setVisible(!preview.empty());
        m_task->setText(note.taskID ? QStringLiteral("↳ ") + text(*note.taskID) : QString());
        m_task->setVisible(note.taskID.has_value());
        setSelected(m_state.notesAndDocs().selectedNote() == m_id);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_state.notesAndDocs().setSelectedNote(m_id);
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const QUuid id = m_id;
        menu->addAction(QStringLiteral("Turn into Task"), this, [this, id] {
            if (const auto note = noteWithId(m_state.notesAndDocs().notes(), id))
                m_state.composer().startCompose(std::nullopt, note->title, note->body, id);
        });
        menu->addSeparator();
        menu->addAction(QStringLiteral("Delete Note…"), this, [this, id] { m_state.notesAndDocs().setDeletingNote(id); });
        menu->popup(event->globalPos());
    }

private:
    AppState& m_state;
    QUuid m_id;
    ThemedLabel* m_title;
    ThemedLabel* m_age;
    ThemedLabel* m_preview;
    ThemedLabel* m_task;
};

ScratchpadView::ScratchpadView(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_schedule(new ClientFollow([this] { refresh(); }, this)), m_rows(new QVBoxLayout),
      m_right(new QStackedLayout)
{
    setObjectName(QStringLiteral("ScratchpadView"));
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* list = new QWidget(this);
    list->setObjectName(QStringLiteral("scratchpad.list"));
    list->setFixedWidth(270);
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(10, 0, 10, 10);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(6, 0, 0, 0);
    auto* headerHolder = new QWidget(list);
    headerHolder->setFixedHeight(56);
    headerHolder->setLayout(header);
    header->addWidget(new ThemedLabel(QStringLiteral("Scratchpad"), Theme::text, Theme::font(15, QFont::DemiBold), headerHolder));
    header->addStretch(1);
    auto* add = new ChromeButton(plateFace("plus"_symbol, QStringLiteral("New note")), headerHolder);
    add->setObjectName(QStringLiteral("scratchpad.new"));
    connect(add, &QAbstractButton::clicked, this, [this] { m_state.notesAndDocs().newNote(); });
    header->addWidget(add);
    listColumn->addWidget(headerHolder);
    auto* scroll = new QScrollArea(list);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* rows = new QWidget(scroll);
    auto* rowsColumn = new QVBoxLayout(rows);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(2);
    rowsColumn->addLayout(m_rows);
    rowsColumn->addStretch(1);
    scroll->setWidget(rows);
    listColumn->addWidget(scroll, 1);
    page->addWidget(list);
    page->addWidget(new Hairline(true, this));

    m_none = centred(new EmptyStateView(EmptyState{QStringLiteral("No note selected"), "note.text"_symbol,
                                                   QStringLiteral("Pick a note on the left to edit it."), std::nullopt, std::nullopt}),
                     this);
    m_none->setObjectName(QStringLiteral("scratchpad.noneSelected"));
    m_noNotes = centred(new EmptyStateView(EmptyState{QStringLiteral("No notes yet"), "note.text"_symbol,
                                                      QStringLiteral("Jot down loose ideas here. Any note can become a task later."),
                                                      EmptyState::Action{QStringLiteral("New Note"), "plus"_symbol, [this] { m_state.notesAndDocs().newNote(); }},
                                                      std::nullopt}),
                        this);
    m_noNotes->setObjectName(QStringLiteral("scratchpad.noNotes"));
    m_right->addWidget(m_none);
    m_right->addWidget(m_noNotes);
    page->addLayout(m_right, 1);

    connect(&m_state.notesAndDocs(), &NotesAndDocs::notesChanged, m_schedule, &ClientFollow::schedule);
    m_schedule->follow(m_state.factory(), {&ZezuzozRecords::statusChanged, &ZezuzozRecords::notesChanged});
    refresh();
}

void ScratchpadView::flush()
{
    m_schedule->flush();
}

void ScratchpadView::refresh()
{
    const std::vector<Note> notes = m_state.notesAndDocs().notes();
    std::vector<QUuid> ids;
    for (const Note& note : notes)
        ids.push_back(note.id);
    if (ids != m_ids) {
        m_ids = ids;
        const std::optional<QUuid> repaired = ScratchpadRules::repairedSelection(notes, m_state.notesAndDocs().selectedNote());
        if (repaired != m_state.notesAndDocs().selectedNote())
            m_state.notesAndDocs().setSelectedNote(repaired);
    }
    showRows();
    showEditor();
    confirmDelete();
}

void ScratchpadView::showRows()
{
    const std::vector<Note> notes = m_state.notesAndDocs().notes();
    while (QLayoutItem* item = m_rows->takeAt(0))
        delete item;
    std::map<QUuid, NoteRow*> kept;
    for (const Note& note : notes) {
        const auto found = m_rowById.find(note.id);
        NoteRow* row = found == m_rowById.end() ? nullptr : found->second;
        if (row)
            row->bind(note);
        else
            row = new NoteRow(m_state, note, m_rows->parentWidget());
        kept[note.id] = row;
        m_rows->addWidget(row);
    }
    for (const auto& [id, row] : m_rowById)
        if (!kept.contains(id))
            KeyedWidgets::letGo(row);
    m_rowById = std::move(kept);
}

void ScratchpadView::showEditor()
{
    const std::vector<Note> notes = m_state.notesAndDocs().notes();
    const std::optional<QUuid> selected = m_state.notesAndDocs().selectedNote();
    const std::optional<Note> note = selected ? noteWithId(notes, *selected) : std::nullopt;
    if (!note) {
        m_editorNote.reset();
        if (m_editor) {
            KeyedWidgets::letGo(m_editor);
            m_titleField = nullptr;
            m_body = nullptr;
            m_openChip = nullptr;
        }
        m_right->setCurrentWidget(notes.empty() ? m_noNotes : m_none);
        return;
    }
    if (m_editorNote != note->id) {
        KeyedWidgets::letGo(m_editor);
        m_editor = makeEditor(note->id);
        m_editorNote = note->id;
        m_right->addWidget(m_editor);
    }
    m_right->setCurrentWidget(m_editor);
    // What the person is typing stays as typed; the note only follows elsewhere's changes.
    if (!m_titleField->hasFocus() && m_titleField->text() != text(note->title))
        m_titleField->setText(text(note->title));
    if (m_body->text() != text(note->body))
        m_body->setText(text(note->body));
    m_openChip->setVisible(note->taskID.has_value());
    if (note->taskID)
        m_openChip->setFace(plateFace("arrow.up.right"_symbol, QStringLiteral("Open ") + text(*note->taskID)));
}

QWidget* ScratchpadView::makeEditor(const QUuid& id)
{
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scratchpad.editor"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* editor = new QWidget(scroll);
    editor->setMaximumWidth(860);
    auto* column = new QVBoxLayout(editor);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    m_titleField = new QLineEdit(editor);
    m_titleField->setObjectName(QStringLiteral("scratchpad.title"));
    m_titleField->setPlaceholderText(QStringLiteral("Untitled note"));
    m_titleField->setFrame(false);
    m_titleField->setFont(Theme::font(20, QFont::DemiBold));
    connect(m_titleField, &QLineEdit::textEdited, this, [this, id](const QString& title) { writeTitle(id, title); });
    header->addWidget(m_titleField, 1);
    auto* open = new ChromeButton(plateFace("arrow.up.right"_symbol, QStringLiteral("Open")), editor);
    open->setObjectName(QStringLiteral("scratchpad.open"));
    connect(open, &QAbstractButton::clicked, this, [this, id] {
        const auto note = noteWithId(m_state.notesAndDocs().notes(), id);
        if (!note || !note->taskID)
            return;
        if (const ZezuzozTask* task = m_state.taskSource().task(*note->taskID))
            m_state.setDestination(Destination::goal(task->goalID));
        m_state.openFocus(*note->taskID);
    });
    m_openChip = open;
    header->addWidget(open);
    auto* trash = new ChromeButton(plateFace("trash"_symbol, QString()), editor);
    trash->setObjectName(QStringLiteral("scratchpad.delete"));
    trash->setToolTip(QStringLiteral("Delete note"));
    connect(trash, &QAbstractButton::clicked, this, [this, id] { m_state.notesAndDocs().setDeletingNote(id); });
    header->addWidget(trash);
    auto* turn = new PrimaryButton(QStringLiteral("Turn into task"), "arrow.right.square"_symbol, editor);
    turn->setObjectName(QStringLiteral("scratchpad.turn"));
    connect(turn, &QAbstractButton::clicked, this, [this, id] {
        if (const auto note = noteWithId(m_state.notesAndDocs().notes(), id))
            m_state.composer().startCompose(std::nullopt, note->title, note->body, id);
    });
    header->addWidget(turn);
    column->addLayout(header);
    auto* privacy = ThemedLabel::wrapped(QStringLiteral("Notes stay private to the scratchpad until you turn them into a task."), Theme::textMuted,
                                         Theme::font(12), editor);
    column->addWidget(privacy);
    MarkdownEditor::Services services;
    services.state = &m_state;
    services.factory = &m_state.factory();
    services.makePreview = [this](QWidget* host) { return new MarkdownPreviewTab(m_state, host); };
    m_body = new MarkdownEditor(QStringLiteral("Jot it down…"), 480, {}, std::move(services), editor);
    m_body->setObjectName(QStringLiteral("scratchpad.body"));
    connect(m_body, &MarkdownEditor::textEdited, this, [this, id](const QString& body) { writeBody(id, body); });
    column->addWidget(m_body);
    column->addStretch(1);
    scroll->setWidget(editor);
    return scroll;
}

void ScratchpadView::writeTitle(const QUuid& id, const QString& title)
{
    std::vector<Note> notes = m_state.notesAndDocs().notes();
    for (Note& note : notes)
        if (note.id == id)
            note.title = title.toStdString();
    m_state.notesAndDocs().setNotes(std::move(notes));
}

void ScratchpadView::writeBody(const QUuid& id, const QString& body)
{
    std::vector<Note> notes = m_state.notesAndDocs().notes();
    for (Note& note : notes)
        if (note.id == id)
            note.body = body.toStdString();
    m_state.notesAndDocs().setNotes(std::move(notes));
}

void ScratchpadView::confirmDelete()
{
    const std::optional<QUuid> deleting = m_state.notesAndDocs().deletingNote();
    const std::optional<Note> note = deleting ? noteWithId(m_state.notesAndDocs().notes(), *deleting) : std::nullopt;
    if (!note) {
        if (m_confirm)
            m_confirm->close();
        return;
    }
    if (m_confirm)
        return;
    const QString title = text(ScratchpadRules::deleteTitle(*note));
    auto* box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, window());
    box->setInformativeText(text(ScratchpadRules::deleteMessage(*note)));
    box->setObjectName(QStringLiteral("scratchpad.confirm"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QPushButton* remove = box->addButton(QStringLiteral("Delete Note"), QMessageBox::DestructiveRole);
    box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    const QUuid id = note->id;
    connect(box, &QMessageBox::finished, this, [this, box, remove, id] {
        if (box->clickedButton() == remove)
            m_state.notesAndDocs().deleteNote(id);
        else if (m_state.notesAndDocs().deletingNote() == id)
            m_state.notesAndDocs().setDeletingNote(std::nullopt);
    });
    m_confirm = box;
    box->open();
}
