#pragma once

// One finding: severity, text with its kind, file and round, and whether it is open or fixed.

#include <TarvoZezuzoz/Models/AutoReview.h>

#include <QWidget>

namespace ReviewParts {

class FindingRow final : public QWidget {
public:
    explicit FindingRow(const ReviewFinding& finding, QWidget* parent = nullptr);
};

} // namespace ReviewParts
