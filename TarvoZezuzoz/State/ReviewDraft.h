#pragma once

// The unsent review of one task's diff: line comments and a summary. One object per task, shared by
// every view that edits it, so each sees the others' changes. Notes keep the order they were added
// in; each has its own id, so an edit or removal touches exactly that comment.

#include <TarvoKit/Wire/ReviewThreads.h>

#include <QObject>
#include <QUuid>

#include <set>
#include <string>
#include <vector>

struct DraftNote {
    QUuid id;
    Wire::ReviewNote note;

    friend bool operator==(const DraftNote&, const DraftNote&) = default;
};

class ReviewDraft final : public QObject {
    Q_OBJECT

public:
    explicit ReviewDraft(QObject* parent = nullptr) : QObject(parent) {}

    const std::vector<DraftNote>& notes() const { return m_notes; }
    void setNotes(std::vector<DraftNote> notes);
    const std::string& summary() const { return m_summary; }
    void setSummary(std::string summary);
    // No notes and no summary: nothing would be lost by dropping it.
    bool isEmpty() const { return m_notes.empty() && m_summary.empty(); }

    // The files that carry unsent comments.
    std::set<std::string> paths() const;

    // Appends the note under a fresh id and returns that id.
    QUuid add(Wire::ReviewNote note);
    // Sets the text of the note with this id; an unknown id changes nothing.
    void update(const QUuid& id, std::string text);
    // Removes the note with this id; an unknown id changes nothing.
    void remove(const QUuid& id);

signals:
    void notesChanged();
    void summaryChanged();
    // Either field changed.
    void changed();

private:
    std::vector<DraftNote> m_notes;
    std::string m_summary;
};
