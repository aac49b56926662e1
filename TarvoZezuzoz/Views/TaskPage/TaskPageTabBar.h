#pragma once

// The task page's tabs: Overview always, Changes while the task has changed files, Session while it
// has a session. Each tab carries its badge: the changed files and commits, and who runs the
// session where. A tab that cannot be chosen ignores clicks; the chosen one keeps its underline
// even when it can no longer be chosen.

#include <TarvoZezuzoz/Models/TaskPage/TaskPageLayout.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QAbstractButton>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class TaskFocusView;
class ThemedLabel;

// What a tab's badge shows: an optional dot and one or more coloured texts.
struct TaskPageBadge {
    struct Piece {
        QString text;
        ThemeColor color;
    };
    std::optional<ThemeColor> dot;
    std::vector<Piece> pieces;
};

class TaskPageTabButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int underlineHeight = 2;
    static constexpr int bottomInset = 10;

    TaskPageTabButton(const QString& title, TaskPageTab tab, QWidget* parent = nullptr);

    TaskPageTab tab() const { return m_tab; }
    void show(bool selected, bool enabled, const TaskPageBadge& badge);
    bool isSelected() const { return m_selected; }
    bool canBeChosen() const { return m_enabled; }
    ThemedLabel* titleLabel() const { return m_title; }
    // The badge's texts, joined with spaces, as a person reads them.
    QString badgeText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TaskPageTab m_tab;
    bool m_selected = false;
    bool m_enabled = true;
    ThemedLabel* m_title;
    QWidget* m_badge = nullptr;
    QHBoxLayout* m_row;
};

class TaskPageTabBar final : public QWidget {
    Q_OBJECT

public:
    explicit TaskPageTabBar(TaskFocusView& page, QWidget* parent = nullptr);

    void refresh();
    TaskPageTabButton* button(TaskPageTab tab) const;

    TaskPageBadge changesBadge() const;
    TaskPageBadge sessionBadge() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TaskFocusView& m_page;
    std::vector<TaskPageTabButton*> m_buttons;
};
