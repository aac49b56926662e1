#pragma once

// One decision: its status badge and question, the chosen option with who decided and when and the
// doc it came from, and the reason given. A click opens the doc it was proposed in.

#include <TarvoKit/Wire/Decisions.h>

#include <TarvoZezuzoz/Components/HoverRow.h>

class AppState;
class CapsuleBadge;
class QHBoxLayout;
class ThemedLabel;

class DecisionRow final : public HoverRow {
    Q_OBJECT
public:
    DecisionRow(AppState& state, Wire::Decision decision, QWidget* parent = nullptr);

    void bind(const Wire::Decision& decision);
    const Wire::Decision& decision() const { return m_decision; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    AppState& m_state;
    Wire::Decision m_decision;
    QHBoxLayout* m_firstLine;
    CapsuleBadge* m_badge = nullptr;
    ThemedLabel* m_question;
    ThemedLabel* m_chosen;
    ThemedLabel* m_who;
    ThemedLabel* m_why;
};
