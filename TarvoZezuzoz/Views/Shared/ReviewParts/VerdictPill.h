#pragma once

// The badge of a round's verdict.

#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Models/AutoReview.h>

namespace ReviewParts {

class VerdictPill final : public CapsuleBadge {
public:
    explicit VerdictPill(ReviewRound::Verdict verdict, QWidget* parent = nullptr);
};

} // namespace ReviewParts
