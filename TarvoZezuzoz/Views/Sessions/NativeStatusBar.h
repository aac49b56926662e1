#pragma once

// The thin bar under the prompt: whether the agent works, waits for the person or is idle, and what
// the last turn consumed.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <TarvoKit/Wire/SessionEvents.h>

#include <QWidget>

#include <optional>

class Spinner;
class ThemedLabel;

class NativeStatusBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 26;

    explicit NativeStatusBar(QWidget* parent = nullptr);

    void setTurn(const std::optional<Wire::TurnState>& state, const std::optional<Wire::TurnUsage>& usage);
    QString stateText() const;
    // Empty while no usage is known.
    QString usageText() const;
    bool spins() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Spinner* m_spinner = nullptr;
    QWidget* m_dot = nullptr;
    ThemeColor m_dotColor;
    ThemedLabel* m_state = nullptr;
    ThemedLabel* m_usage = nullptr;
};
