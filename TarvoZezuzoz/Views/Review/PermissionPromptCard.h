#pragma once

// An agent stopped at a tool-permission prompt in its session, answered from the task page: which
// role waits, the tool it wants to run and why, the call's detail and its warning, "Yes" and "No",
// and "Open session". Without a readable prompt it shows the agent's waiting message and only
// "Open session".
//
// An answer goes straight to the factory as "task.answerPrompt", naming the waiting activity it
// was given for. The card keeps the answer it sent (its spinner) for ten seconds, in which no
// second answer goes out; then it takes answers again if the prompt is still there. The card is
// made for one waiting activity: a new one gives a new card.

#include <TarvoKit/Wire/Enums.h>
#include <TarvoKit/Wire/Sessions.h>

#include <QTimer>
#include <QWidget>

#include <optional>
#include <string>

class AppState;

namespace ReviewParts {
class CardButton;
}

class PermissionPromptCard final : public QWidget {
    Q_OBJECT

public:
    static constexpr int giveUpMilliseconds = 10'000;
    static constexpr const char* demoAnswer = "PermissionPromptCard.demoAnswer";

    PermissionPromptCard(AppState& state, std::string taskID, std::string role, Wire::Activity activity, QWidget* parent = nullptr);

    const std::optional<Wire::PromptChoice>& sent() const { return m_sent; }
    std::uint64_t activityAt() const { return m_activity.at; }
    // Answers as a click does: nothing while an answer is pending.
    void answer(Wire::PromptChoice choice);

signals:
    void openSession();

private:
    QWidget* rolePill();
    QWidget* promptBlock(const PermissionPrompt& prompt);
    QWidget* buttonRow();
    void updateButtons();
    void takeDemo(const QString& name, const QVariantMap& details);

    AppState& m_state;
    std::string m_taskID;
    std::string m_role;
    Wire::Activity m_activity;
    std::optional<PermissionPrompt> m_prompt;
    std::optional<Wire::PromptChoice> m_sent;
    ReviewParts::CardButton* m_yes = nullptr;
    ReviewParts::CardButton* m_no = nullptr;
    QTimer* m_giveUp;
};
