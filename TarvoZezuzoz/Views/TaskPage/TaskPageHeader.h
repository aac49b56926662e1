#pragma once

// The top of a task page: the identity row (id, attention badge, who else looks, the branch and link
// pills, the actions menu), the title, the ownership row (owner, goal, last update), where the task
// came from and its next-action bar. It keeps nothing of its own: each refresh reads the task again.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Platform/Icons.h>

#include <QAbstractButton>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class TaskFocusView;
class TaskRiskBadge;
class ThemedLabel;
struct ZezuzozTask;

// A small bordered pill of a symbol and a title; the whole pill is its hit area.
class TaskPageHeaderButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int height = 26;
    static constexpr int sideInset = 9;
    static constexpr double cornerRadius = 6;

    TaskPageHeaderButton(const QString& title, Symbol icon, QWidget* parent = nullptr);

    // It asks for room for its symbol and title, and makes do with its symbol alone: given less
    // than its whole width, it shows the symbol, its title in its tooltip.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool showsTitle() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_symbol = nullptr;
    QWidget* m_title = nullptr;
};

class TaskPageHeader final : public QWidget {
    Q_OBJECT

public:
    explicit TaskPageHeader(TaskFocusView& page, QWidget* parent = nullptr);

    // Reads the task again. The placed parts (owner, origin, actions) follow the state themselves
    // and stay, so a menu the person has open is never torn down under them.
    void refresh();
    // "Open branch" shows unless signed in to a factory and the task names no branch.
    static bool showsOpenBranch(const ZezuzozTask& task, bool signedIn);

    QWidget* attentionBadge() const { return m_attention; }
    QWidget* viewerPill() const { return m_viewer; }
    TaskRiskBadge* riskBadge() const { return m_risk; }

private:
    QWidget* identityRow();
    QWidget* ownershipRow();
    void showAttention(const ZezuzozTask& task);
    void showViewer(const ZezuzozTask& task);
    void showGoal(const ZezuzozTask& task);

    TaskFocusView& m_page;
    QHBoxLayout* m_identity = nullptr;
    QHBoxLayout* m_goalLine = nullptr;
    ThemedLabel* m_id = nullptr;
    ThemedLabel* m_title = nullptr;
    ThemedLabel* m_goal = nullptr;
    ThemedLabel* m_updated = nullptr;
    QWidget* m_goalDot = nullptr;
    QWidget* m_attention = nullptr;
    QWidget* m_viewer = nullptr;
    TaskRiskBadge* m_risk = nullptr;
    std::optional<Agent> m_shownViewer;
    int m_shownAttention = 0;
    TaskPageHeaderButton* m_openBranch = nullptr;
};
