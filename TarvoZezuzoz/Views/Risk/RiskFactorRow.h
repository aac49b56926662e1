#pragma once

// One reason behind a task's risk: a dot in the reason's level colour, its label with the level in
// capitals, the detail, and the files it names.

#include <QWidget>

struct RiskFactor;

class RiskFactorRow final : public QWidget {
    Q_OBJECT

public:
    RiskFactorRow(const RiskFactor& factor, QWidget* parent = nullptr);
};
