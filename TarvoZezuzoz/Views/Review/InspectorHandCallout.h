#pragma once

// The task inspector's note of a raised hand: which agent stopped, why, what it asks, and how many
// options it offers; its last line opens the task's page, where the hand-raise card takes the answer.
// It follows its task by itself.

#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QWidget>

#include <string>

class AppState;

namespace ReviewParts {
class Frame;
}

class InspectorHandCallout final : public QWidget {
    Q_OBJECT

public:
    InspectorHandCallout(AppState& state, std::string taskID, QWidget* parent = nullptr);

private:
    void refresh();

    AppState& m_state;
    std::string m_taskID;
    std::string m_shownKey;
    ReviewParts::Frame* m_frame = nullptr;
    QWidget* m_content = nullptr;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
