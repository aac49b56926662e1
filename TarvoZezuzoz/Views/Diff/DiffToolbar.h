#pragma once

// The review screen's top bar and the band under it: the commit picker (a menu of "All changes" and
// every commit, with previous and next buttons), the file count and line totals, and the chip that
// shows or hides the pull request's threads; and the strip that describes a picked commit. Both
// only show what the screen gives them and report what the person asks for.

#include <TarvoZezuzoz/Models/Diff/DiffScreen.h>

#include <TarvoKit/Client/DiffFile.h>
#include <TarvoKit/Wire/ReviewThreads.h>

#include <QAbstractButton>
#include <QWidget>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class EqualDigitsLabel;
class QHBoxLayout;
class QMenu;
class QToolButton;
class SymbolView;
class ThemedLabel;

class DiffToolbar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 38;

    // What the bar shows: the task's commits and the one picked (a hash `commits` may lack), the
    // totals of the files on show (the screen holds the files; a large diff's are not copied here),
    // and the threads with whether they are shown.
    struct Content {
        std::vector<DiffCommit> commits;
        std::optional<std::string> commit;
        DiffScreen::FileTotals files;
        std::vector<Wire::ReviewThread> threads;
        bool showThreads = true;
        bool readOnly = false;
    };

    explicit DiffToolbar(QWidget* parent = nullptr);

    void setContent(Content content);
    const Content& content() const { return m_content; }

    // The parts a person reads and presses; the picker parts are hidden without commits, the chip
    // without threads or while one commit is reviewed.
    QToolButton* commitMenuButton() const { return m_menuButton; }
    QMenu* commitMenu() const { return m_menu; }
    QAbstractButton* previousButton() const { return m_previous; }
    QAbstractButton* nextButton() const { return m_next; }
    QAbstractButton* threadsToggle() const { return m_threads; }
    QString fileCountText() const;
    QString totalsText() const;
    QString commitCounterText() const;

signals:
    // None is all changes.
    void chosen(const std::optional<std::string>& sha);
    void stepped(int delta);
    void threadsToggled();

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuildMenu();
    void updatePicker();

    Content m_content;
    QToolButton* m_menuButton;
    // The menu button's label, drawn as its own parts: the symbol, the subject and the muted counter
    // with even digits, then the menu's mark.
    SymbolView* m_pickerSymbol;
    ThemedLabel* m_pickerSubject;
    EqualDigitsLabel* m_pickerCounter;
    QMenu* m_menu;
    QAbstractButton* m_previous;
    QAbstractButton* m_next;
    ThemedLabel* m_fileCount;
    ThemedLabel* m_added;
    ThemedLabel* m_removed;
    QAbstractButton* m_threads;
};

// The band under the bar while one commit is reviewed: its subject and short hash, its body, and who
// committed it when, with a note when the commit was too big to show in full.
class DiffCommitStrip final : public QWidget {
    Q_OBJECT

public:
    explicit DiffCommitStrip(QWidget* parent = nullptr);

    void setCommit(const DiffCommit& commit, std::chrono::system_clock::time_point now);
    QString subjectText() const;
    QString shortSHAText() const;
    // Empty while the commit has no body.
    QString bodyText() const;
    QString bylineText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemedLabel* m_subject;
    ThemedLabel* m_sha;
    ThemedLabel* m_body;
    ThemedLabel* m_byline;
};

// The strip that lies over the rule between the changed-file tree and the files: a sideways drag
// reports how far it has gone since it began, once it has gone a point.
class DiffResizeHandle final : public QWidget {
    Q_OBJECT

public:
    static constexpr int handleWidth = 8;

    explicit DiffResizeHandle(QWidget* parent = nullptr);

signals:
    void dragged(double translation);
    void dragEnded();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<double> m_pressedAt;
    bool m_dragging = false;
};
