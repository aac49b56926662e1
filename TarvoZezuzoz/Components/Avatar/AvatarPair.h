#pragma once

// The owner of a task with the agent working on it: the agent first, the owner over it, each on a
// thin ring in the card colour that separates the two.

#include <TarvoZezuzoz/Components/Avatar/AvatarRow.h>

#include <optional>

class QPainter;

class AvatarPair final : public AvatarRow {
    Q_OBJECT

public:
    static constexpr double overlap = 0.3;
    static constexpr double ringWidth = 1.5;

    AvatarPair(const Agent& owner, const std::optional<Agent>& agent, double size, QWidget* parent = nullptr);

    // The size of a pair of `size` with or without its agent, found without making one: a card
    // measured is not drawn.
    static QSize sizeFor(double size, bool withAgent);
    // Draws the pair in `scheme` from the painter's origin as a made pair draws itself: the kept
    // pictures on cards and rows are drawn without making one.
    static void draw(QPainter& painter, const Agent& owner, const std::optional<Agent>& agent, double size, Scheme scheme);
};
