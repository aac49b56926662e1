#pragma once

// Two rows of the task page's details: which agent kind builds the task and which model its
// sessions run with. Both menus change the task through `TaskOperations::setAgent`; a change applies from
// the task's next session. A model typed by hand is checked before anything is sent, because it is
// handed on to the agent's command line; a refused name keeps the dialog open with its text. The
// dialog follows the task while open and sends with the agent the task has when "Use" is pressed.

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

class AppState;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class ThemedLabel;
struct ZezuzozTask;

// The dialog of "Other…": a model name for one task.
class CustomModelDialog final : public QDialog {
    Q_OBJECT

public:
    CustomModelDialog(AppState& state, const ZezuzozTask& task, QWidget* parent);

    QLineEdit* field() const { return m_field; }
    // The reason the typed name was refused; empty while none.
    QString problem() const;
    // "Use": sends the typed model, or shows why it cannot be used and keeps the dialog open.
    void use();

private:
    void followTask();

    AppState& m_state;
    std::string m_taskID;
    QLabel* m_message = nullptr;
    QLineEdit* m_field = nullptr;
    QLabel* m_problem = nullptr;
};

class AgentModelRows final : public QWidget {
    Q_OBJECT

public:
    AgentModelRows(AppState& state, std::string taskID, QWidget* parent = nullptr);

    // Whether the task has a session now: the caption then says a change waits for the next one.
    void setHasSession(bool hasSession);

    QWidget* agentRow() const { return m_agentRow; }
    QWidget* modelRow() const { return m_modelRow; }
    QToolButton* agentButton() const { return m_agentButton; }
    QToolButton* modelButton() const { return m_modelButton; }
    QMenu* agentMenu() const { return m_agentMenu; }
    QMenu* modelMenu() const { return m_modelMenu; }
    bool showsCaption() const;
    // The dialog of "Other…" while it is open.
    CustomModelDialog* otherModelDialog() const { return m_dialog; }

    void chooseAgent(const std::string& kind);
    void chooseModel(const std::optional<std::string>& model);
    void chooseOtherModel();

private:
    void refresh();
    void fillAgentMenu(const ZezuzozTask& task);
    void fillModelMenu(const ZezuzozTask& task);

    AppState& m_state;
    std::string m_taskID;
    bool m_hasSession = false;
    QWidget* m_agentRow = nullptr;
    QWidget* m_modelRow = nullptr;
    QToolButton* m_agentButton = nullptr;
    QToolButton* m_modelButton = nullptr;
    QMenu* m_agentMenu = nullptr;
    QMenu* m_modelMenu = nullptr;
    ThemedLabel* m_caption = nullptr;
    QPointer<CustomModelDialog> m_dialog;
};
