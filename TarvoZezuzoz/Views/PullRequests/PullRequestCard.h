#pragma once

// The task page's card of the task's pull request: the header (mark, number, title, link to its
// page, state chip), the head and base branches, its checks (summary, progress bar, one row per
// check with its actions, and the bulk actions), and the task's Apple checks. Every action is one
// call of the app state with the task's id, and each menu reads the task again when it opens. The
// card follows its task; parts are made again only when what they show changed, so a check row
// keeps its hover and an open menu stays open.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QWidget>

#include <optional>
#include <string>

class AppState;
class QMenu;
struct CICheck;
struct PullRequest;
struct ZezuzozTask;

class PullRequestCard final : public QWidget {
    Q_OBJECT

public:
    PullRequestCard(AppState& state, std::string taskID, QWidget* parent = nullptr);

    // The actions of the named check as the task stands now, as its menus show them.
    void fillCheckMenu(QMenu& menu, const std::string& check);

private:
    void refresh();
    QWidget* header(const ZezuzozTask& task, const PullRequest& pr);
    QWidget* branches(const ZezuzozTask& task, const PullRequest& pr);
    QWidget* summary(const PullRequest& pr);
    QWidget* noChecks(const ZezuzozTask& task, const PullRequest& pr);
    QWidget* checkList();
    void showChecks(const PullRequest& pr);
    QWidget* bulkRow(const ZezuzozTask& task, const PullRequest& pr);
    void openLog(const std::string& check);

    AppState& m_state;
    std::string m_taskID;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
    std::optional<KeyedWidgets> m_parts;
    QWidget* m_list = nullptr;
    std::optional<KeyedWidgets> m_rows;
};
