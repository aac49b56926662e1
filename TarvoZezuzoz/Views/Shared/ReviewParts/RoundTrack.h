#pragma once

// One slot per round the budget allows, each coloured by what happened in it.

#include <TarvoZezuzoz/Models/AutoReview.h>

#include <QWidget>

namespace ReviewParts {

class RoundTrack final : public QWidget {
public:
    explicit RoundTrack(const AutoReview& review, QWidget* parent = nullptr);
};

} // namespace ReviewParts
