#pragma once

// The scratchpad: a person's private notes, the list on the left and the selected note's editor on
// the right. Every edit goes straight into the app state's notes (which save them with the factory
// while signed in); the page keeps its rows by note id and its editor by the selected note, so a
// field being typed in is never set from under the person.

#include <QMessageBox>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <map>
#include <optional>
#include <vector>

class AppState;
class ChromeButton;
class MarkdownEditor;
class NoteRow;
class QLineEdit;
class QStackedLayout;
class QVBoxLayout;
class ClientFollow;

class ScratchpadView final : public QWidget {
    Q_OBJECT
public:
    explicit ScratchpadView(AppState& state, QWidget* parent = nullptr);

    void flush();
    QLineEdit* titleField() const { return m_titleField; }
    MarkdownEditor* bodyEditor() const { return m_body; }
    QMessageBox* deleteDialog() const { return m_confirm; }

private:
    void refresh();
    void showRows();
    void showEditor();
    void confirmDelete();
    QWidget* makeEditor(const QUuid& id);
    void writeTitle(const QUuid& id, const QString& title);
    void writeBody(const QUuid& id, const QString& body);

    AppState& m_state;
    ClientFollow* m_schedule;
    QVBoxLayout* m_rows;
    std::map<QUuid, NoteRow*> m_rowById;
    QStackedLayout* m_right;
    QWidget* m_none;
    QWidget* m_noNotes;
    QPointer<QWidget> m_editor;
    std::optional<QUuid> m_editorNote;
    QLineEdit* m_titleField = nullptr;
    MarkdownEditor* m_body = nullptr;
    ChromeButton* m_openChip = nullptr;
    QPointer<QMessageBox> m_confirm;
    std::optional<std::vector<QUuid>> m_ids;
};
