#pragma once

// The strip at the bottom of the diff review screen that holds the task's unsent review: while one
// commit is shown, a read-only notice with the way back to all changes; with comments waiting, their
// count, the summary field, "Discard" and "Submit review"; otherwise a hint on how to comment. The
// review leaves through the app state, which keeps the draft whenever it could not send it.

#include <TarvoZezuzoz/Models/Diff/DiffNoteRules.h>

#include <TarvoKit/Client/DiffFile.h>

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class AppState;
class QLineEdit;
class QStackedLayout;
class ReviewDraft;
class SmallButton;
class ThemedLabel;

class ReviewBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 48;

    ReviewBar(AppState& state, std::string taskID, QWidget* parent = nullptr);

    // The commit shown on its own, none while all changes are shown.
    void setPickedCommit(std::optional<DiffCommit> commit);
    DiffNotes::BarLayout layoutShown() const { return m_layout; }

    // Shown only while some task has the bar's id.
    void setVisible(bool visible) override;

    // Hands the draft to the app state; nothing for a task that cannot take a review. Returns
    // whether the review went out (or was recorded in demo mode).
    bool submit();
    // Empties the draft's comments and summary.
    void discard();

    // What the bar shows, as a person reads it.
    QString noticeText() const;
    QString countText() const;
    QString filesText() const;
    QString hintText() const;
    QLineEdit& summaryField() const { return *m_summary; }
    SmallButton& submitButton() const { return *m_submit; }
    SmallButton& discardButton() const { return *m_discard; }
    SmallButton& allChangesButton() const { return *m_allChanges; }

signals:
    // "All changes" in the commit notice.
    void allChangesRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildNotice();
    QWidget* buildControls();
    QWidget* buildHint();
    void refresh();
    void summaryEdited(const QString& text);

    QPointer<AppState> m_state;
    std::string m_taskID;
    std::shared_ptr<ReviewDraft> m_draft;
    std::optional<DiffCommit> m_picked;
    DiffNotes::BarLayout m_layout = DiffNotes::BarLayout::hint;
    bool m_hiddenForNoTask = false;
    QStackedLayout* m_pages = nullptr;
    QWidget* m_notice = nullptr;
    QWidget* m_controls = nullptr;
    QWidget* m_hint = nullptr;
    ThemedLabel* m_noticeText = nullptr;
    ThemedLabel* m_count = nullptr;
    ThemedLabel* m_files = nullptr;
    ThemedLabel* m_hintText = nullptr;
    QLineEdit* m_summary = nullptr;
    SmallButton* m_allChanges = nullptr;
    SmallButton* m_discard = nullptr;
    SmallButton* m_submit = nullptr;
};
