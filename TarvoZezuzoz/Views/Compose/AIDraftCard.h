#pragma once

// The new-task composer's card for the AI draft named by `AppState::aiDraftID`: the agent's progress
// while it picks a goal and reads the code, a suggested new goal when none fits, the finished draft
// with what else it fits, or its failure, and under each the agent's transcript. Every change of the
// draft's state or goal is handed to `AppState::applyAIDraft`, which copies it into the composer; a
// goal created from the suggestion is taken up as soon as the factory lists it.

#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QFrame>

#include <optional>
#include <string>
#include <vector>

class AppState;
class DraftTranscriptView;
class QAbstractButton;
class QVBoxLayout;

namespace Wire {
struct Draft;
}

class AIDraftCard final : public QFrame {
    Q_OBJECT

public:
    static constexpr int cornerRadius = 10;
    static constexpr int padding = 12;
    static constexpr double fillOpacity = 0.07;
    static constexpr double borderOpacity = 0.25;

    explicit AIDraftCard(AppState& state, QWidget* parent = nullptr);

    // Runs a queued rebuild now.
    void flush();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleRefresh();
    void refresh();
    void handOff(const Wire::Draft* draft);
    void followGoalNames();

    QWidget* stateView(const Wire::Draft* draft);
    QWidget* working(const Wire::Draft* draft);
    QWidget* newGoal(const Wire::Draft& draft);
    QWidget* ready(const Wire::Draft& draft);
    QWidget* failed(const Wire::Draft& draft);
    void transcript(const Wire::Draft* draft);

    AppState& m_state;
    QVBoxLayout* m_column;
    QWidget* m_stateView = nullptr;
    QAbstractButton* m_transcriptButton = nullptr;
    DraftTranscriptView* m_transcript;
    std::optional<std::string> m_stateKey;
    std::vector<std::string> m_goalNames;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
