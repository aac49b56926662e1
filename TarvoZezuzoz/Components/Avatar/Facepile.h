#pragma once

// A row of people, each outlined in the ring colour the caller gives, later people over earlier ones.

#include <TarvoZezuzoz/Components/Avatar/AvatarRow.h>

#include <vector>

class Facepile final : public AvatarRow {
    Q_OBJECT

public:
    static constexpr double overlap = 0.28;
    static constexpr double ringWidth = 2;

    Facepile(const std::vector<Agent>& people, double size, ThemeColor ringColor, QWidget* parent = nullptr);
};
