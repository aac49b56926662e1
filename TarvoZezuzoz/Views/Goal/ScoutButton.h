#pragma once

// "Scout": asks the factory to look over the goal's leftovers and draft plans for them, and shows
// how the goal's last scout run went. It cannot be clicked while a run is under way.

#include "HeaderButton.h"

#include <TarvoKit/Wire/Planning.h>

#include <optional>

class ScoutButton final : public HeaderButton {
    Q_OBJECT

public:
    explicit ScoutButton(std::optional<Wire::ScoutRun> run, QWidget* parent = nullptr);

    const std::optional<Wire::ScoutRun>& run() const { return m_run; }
    void setRun(std::optional<Wire::ScoutRun> run);

private:
    void present(const std::optional<Wire::ScoutRun>& run);

    std::optional<Wire::ScoutRun> m_run;
};
