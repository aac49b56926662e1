#pragma once

// The top of a task page: the identity row (id, attention badge, who else looks, the branch and link
// pills, the actions menu), the title, the ownership row (owner, goal, last update), where the task
// came from and its next-action bar. It keeps nothing of its own: each refresh reads the task again.

#include <TarvoZezuzoz/Platform/Icons.h>

#include <QAbstractButton>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;
class TaskFocusView;
struct ZezuzozTask;

// A small bordered pill of a symbol and a title; the whole pill is its hit area.
class TaskPageHeaderButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int height = 26;
    static constexpr int sideInset = 9;
    static constexpr double cornerRadius = 6;

    TaskPageHeaderButton(const QString& title, Symbol icon, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TaskPageHeader final : public QWidget {
    Q_OBJECT

public:
    explicit TaskPageHeader(TaskFocusView& page, QWidget* parent = nullptr);

    // Reads the task again and rebuilds what it shows.
    void refresh();
    // "Open branch" shows unless signed in to a factory and the task names no branch.
    static bool showsOpenBranch(const ZezuzozTask& task, bool signedIn);

private:
    QWidget* identityRow(const ZezuzozTask& task);
    QWidget* titleLabel(const ZezuzozTask& task);
    QWidget* ownershipRow(const ZezuzozTask& task);
    void clear();

    TaskFocusView& m_page;
    QVBoxLayout* m_stack;
};
