#pragma once

// The owner of a task with the agent working on it: the agent first, the owner over it, each on a
// thin ring in the card colour that separates the two.

#include <TarvoZezuzoz/Components/Avatar/AvatarRow.h>

#include <optional>

class AvatarPair final : public AvatarRow {
    Q_OBJECT

public:
    static constexpr double overlap = 0.3;
    static constexpr double ringWidth = 1.5;

    AvatarPair(const Agent& owner, const std::optional<Agent>& agent, double size, QWidget* parent = nullptr);
};
