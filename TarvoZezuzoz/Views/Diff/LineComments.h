#pragma once

// Line comments on the diff review screen: the composer that opens under the selected rows of a
// file, and the card of each unsent comment of the task's review draft, marked "Pending", where it
// can be edited or deleted until the review is submitted. Within one screen only one of them holds
// an open editor: opening one closes the other.

#include <TarvoZezuzoz/Models/Diff/LineSelection.h>
#include <TarvoZezuzoz/State/ReviewDraft.h>
#include <TarvoZezuzoz/Views/Diff/SmallButton.h>

#include <TarvoKit/Client/DiffFile.h>

#include <QPlainTextEdit>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

class AppState;
class MarkdownPreview;
class QLabel;
class ThemedLabel;

// The multi-line editor of the composer and of a card being edited: its height follows its text
// between 64 and 180 px, then it scrolls; Ctrl+Return asks for the confirming button.
class NoteEditor final : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int lowest = 64;
    static constexpr int highest = 180;

    explicit NoteEditor(const QString& placeholder, QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void confirmRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

class LineCommentComposer final : public DiffCardFrame {
    Q_OBJECT

public:
    static constexpr auto placeholder = "What should change here?";

    // `rows`: every row of the file, as the selection counts them.
    LineCommentComposer(AppState& state, std::string taskID, std::string path, std::vector<DiffLine> rows,
                        LineSelection selection, QWidget* parent = nullptr);

    const LineSelection& selection() const { return m_selection; }
    // "Comment on " and the lines the comment would be on.
    QString title() const;
    NoteEditor& editor() const { return *m_editor; }
    // Adds the comment to the task's draft and says `added()`; blank text or rows without line
    // numbers add nothing and keep the composer as it is.
    bool add();
    void cancel();

signals:
    void cancelled();
    void added();
    // A note card went into edit mode: the composer closes, the selection and the text stay.
    void setAside();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void textChanged();

    QPointer<AppState> m_state;
    std::string m_taskID;
    std::string m_path;
    std::vector<DiffLine> m_rows;
    LineSelection m_selection;
    bool m_announced = false;
    NoteEditor* m_editor = nullptr;
    SmallButton* m_addButton = nullptr;
};

class DraftNoteCard final : public DiffCardFrame {
    Q_OBJECT

public:
    DraftNoteCard(AppState& state, std::string taskID, DraftNote note, QWidget* parent = nullptr);

    const DraftNote& note() const { return m_note; }
    // "path:L12" or "path:L12–14".
    QString anchorText() const;
    bool isEditing() const { return m_editing; }
    // The edit form holds the note's text; an open composer of the same screen closes.
    void startEditing();
    void cancelEditing();
    // Stores the trimmed text; blank text stores nothing and keeps the form open.
    bool saveEdit();
    // Removes the note from the draft.
    void remove();
    NoteEditor* editor() const { return m_editor; }
    MarkdownPreview& body() const { return *m_body; }

signals:
    void editingStarted();

private:
    // The card's parts, top to bottom; showMode then shows the one the note is in.
    QWidget* buildHeader(AppState& state);
    QWidget* buildBody(AppState& state);
    void connectActions();
    void draftChanged();
    void showMode();

    QPointer<AppState> m_state;
    std::string m_taskID;
    std::shared_ptr<ReviewDraft> m_draft;
    DraftNote m_note;
    bool m_editing = false;
    ThemedLabel* m_anchor = nullptr;
    DiffIconButton* m_editButton = nullptr;
    DiffIconButton* m_deleteButton = nullptr;
    MarkdownPreview* m_body = nullptr;
    QWidget* m_editForm = nullptr;
    NoteEditor* m_editor = nullptr;
    SmallButton* m_cancelButton = nullptr;
    SmallButton* m_saveButton = nullptr;
};
