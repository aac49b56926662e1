#pragma once

// The scratchpad's private notes and the docs screen's two hand-offs: the doc being created and the
// doc to open. Notes are the factory's while signed in, else the sample notes kept here.

#include <TarvoZezuzoz/Models/Note.h>
#include <TarvoZezuzoz/State/Toast.h>

#include <QObject>
#include <QUuid>

#include <optional>
#include <string>
#include <vector>

class Clock;
class ZezuzozRecords;
class ShownAges;
class TaskSource;
class ZezuzozClient;

class NotesAndDocs final : public QObject {
    Q_OBJECT

public:
    // What the whole state does and tells for this family, each named as on `AppState`.
    struct Moves {
        ShowToast showToast;
    };

    // The live notes are the client's, their ages judged on `clock` as `factory` looks at them; the
    // task source tells which notes show.
    NotesAndDocs(ZezuzozClient& client, const Clock& clock, ZezuzozRecords& factory, const TaskSource& taskSource, Moves moves);

    // The factory's notes while live, else the sample notes.
    std::vector<Note> notes() const;
    // Live, the whole list goes to the client, which saves the changes with the factory.
    void setNotes(std::vector<Note> notes);
    const std::optional<QUuid>& selectedNote() const { return m_selectedNote; }
    void setSelectedNote(std::optional<QUuid> id);
    const std::optional<QUuid>& deletingNote() const { return m_deletingNote; }
    void setDeletingNote(std::optional<QUuid> id);
    void newNote();
    void deleteNote(const QUuid& id);
    bool creatingDoc() const { return m_creatingDoc; }
    void setCreatingDoc(bool creating);
    const std::optional<std::string>& focusDoc() const { return m_focusDoc; }
    void setFocusDoc(std::optional<std::string> id);

signals:
    void notesChanged();
    void docsChanged();

private:
    ZezuzozClient& m_client;
    const Clock& m_clock;
    const TaskSource& m_taskSource;
    Moves m_moves;
    // The live notes' ages: once one reads otherwise, the notes are told changed.
    ShownAges* m_ages;
    std::optional<std::string> m_focusDoc;
    bool m_creatingDoc = false;
    std::vector<Note> m_mockNotes;
    std::optional<QUuid> m_selectedNote;
    std::optional<QUuid> m_deletingNote;
};
