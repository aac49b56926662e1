#pragma once

// The unsent review of one task's diff: line comments and a summary. One object per task, shared by
// every view that edits it, so each sees the others' changes.

#include <TarvoKit/Wire/ReviewThreads.h>

#include <QObject>

#include <string>
#include <vector>

struct DraftNote {
    Wire::ReviewNote note;
};

class ReviewDraft final : public QObject {
    Q_OBJECT

public:
    explicit ReviewDraft(QObject* parent = nullptr) : QObject(parent) {}

    const std::vector<DraftNote>& notes() const { return m_notes; }
    void setNotes(std::vector<DraftNote> notes);
    const std::string& summary() const { return m_summary; }
    void setSummary(std::string summary);

signals:
    void changed();

private:
    std::vector<DraftNote> m_notes;
    std::string m_summary;
};
