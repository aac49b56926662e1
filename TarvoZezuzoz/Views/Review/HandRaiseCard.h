#pragma once

// An agent's raised hand put before the person it asks: why it stopped, what it tried, the options
// it offers with its own pick marked, and a reply row to pick an option, write a note, or both, and
// send through `TaskOperations::resolveHand`. The task page shows it among its banners (`showsTask` off);
// the "Needs a hand" page shows one per task, naming the task and offering "Open task".
//
// The pick and the note are the person's: they stay while the hand changes. An answer sent to a
// factory holds the send button for ten seconds or until the hand goes, so a second click sends
// nothing twice; an option that cancels asks first through the task's cancel confirmation.

#include <TarvoZezuzoz/Models/HandRaise.h>
#include <TarvoZezuzoz/Models/Review/ReviewRules.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <string>

class AppState;
class QLineEdit;
class QVBoxLayout;
class ThemedLabel;

namespace ReviewParts {
class CardButton;
class Frame;
}

class HandRaiseCard final : public QWidget {
    Q_OBJECT

public:
    static constexpr int answerHoldMilliseconds = 10'000;

    HandRaiseCard(AppState& state, std::string taskID, bool showsTask, QWidget* parent = nullptr);

    const std::string& taskID() const { return m_taskID; }
    // The picked option's position among the hand's options.
    ReviewRules::HandChoice choice() const { return m_choice; }
    // Picks the option of this title, or unpicks it when it is the one picked.
    void toggleOption(std::size_t position);
    QString note() const;
    void setNote(const QString& note);
    // Whether an answer went out and the card waits for the hand to go.
    bool isAnswering() const { return m_answerHold->isActive(); }
    void send();
    void setCursorRing(bool ring);

private:
    void refresh();
    void rebuild(const ZezuzozTask& task);
    void updateReply();
    QWidget* topLine(const ZezuzozTask& task);
    QWidget* headline();
    QWidget* tried(const ZezuzozTask& task);
    QWidget* options(const ZezuzozTask& task);
    QWidget* optionRow(std::size_t position, const ZezuzozTask& task);
    QWidget* reply();
    void takeOver();
    void openTask();

    AppState& m_state;
    std::string m_taskID;
    bool m_showsTask;
    std::optional<HandRaise> m_hand;
    ReviewRules::HandChoice m_choice;
    std::string m_shownKey;
    ReviewParts::Frame* m_frame = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
    QLineEdit* m_note = nullptr;
    ReviewParts::CardButton* m_send = nullptr;
    ThemedLabel* m_droppedNote = nullptr;
    QTimer* m_answerHold;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
