#pragma once

// The card of one review thread of the task's pull request, among the rows it talks about: a header
// naming its lines and state, and its comments, which fold away behind the header. Open threads
// start expanded, resolved or outdated ones folded; a click on the header flips the fold, which the
// screen keeps by thread id (a card alone keeps it in folds of its own). The
// comments come from outside the app: their links open only on the web's secure scheme or as the
// app's own task links, and no picture in them loads by itself.

#include <TarvoZezuzoz/Views/Diff/SmallButton.h>
#include <TarvoZezuzoz/Views/Diff/ThreadFolds.h>

#include <TarvoKit/Wire/ReviewThreads.h>

#include <QPointer>

#include <chrono>

#include <string>
#include <vector>

class AppState;
class MarkdownPreview;
class QLabel;
class QVBoxLayout;
class SymbolView;
class ThemedLabel;

class ReviewThreadCard final : public DiffCardFrame {
    Q_OBJECT

public:
    ReviewThreadCard(AppState& state, std::string taskID, Wire::ReviewThread thread, QWidget* parent = nullptr,
                     ThreadFolds* folds = nullptr);

    const Wire::ReviewThread& thread() const { return m_thread; }
    bool isExpanded() const;
    // Flips the fold away from, or back to, the thread's default.
    void toggle();

    // The texts of the header as shown: line label, tags, preview and count.
    QString lineLabel() const;
    QStringList tags() const;
    QString previewText() const;
    QString countText() const;
    // The bodies of the comments shown, one preview each.
    std::vector<MarkdownPreview*> bodies() const;
    // Each comment's author and time line.
    QStringList commentHeads() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildHeader();
    void buildComments();
    QWidget* commentEntry(const Wire::ReviewThreadComment& comment, std::chrono::system_clock::time_point now);
    void showFold();

    QPointer<AppState> m_state;
    std::string m_taskID;
    Wire::ReviewThread m_thread;
    QPointer<ThreadFolds> m_folds;
    QWidget* m_header = nullptr;
    ThemedLabel* m_lineLabel = nullptr;
    std::vector<QWidget*> m_tags;
    ThemedLabel* m_preview = nullptr;
    ThemedLabel* m_count = nullptr;
    SymbolView* m_chevron = nullptr;
    QWidget* m_separator = nullptr;
    QWidget* m_comments = nullptr;
    std::vector<MarkdownPreview*> m_bodies;
    QStringList m_heads;
};
