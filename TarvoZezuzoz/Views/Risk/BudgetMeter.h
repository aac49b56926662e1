#pragma once

// One measure of a change against the pull-request budget: the label, "~32 / 40", and a thin bar in
// the meter's state colour, with a cap at its end once the change is over.

#include <TarvoZezuzoz/Models/Risk/RiskBoxRules.h>

#include <QWidget>

class ThemedLabel;

class BudgetMeter final : public QWidget {
    Q_OBJECT

public:
    BudgetMeter(const QString& label, QWidget* parent = nullptr);

    void bind(long long value, long long limit, bool estimated);

    RiskBoxRules::BudgetTone tone() const { return RiskBoxRules::budgetTone(m_value, m_limit); }
    double fill() const { return RiskBoxRules::budgetFill(m_value, m_limit); }
    QString valueText() const;
    QString limitText() const;

private:
    class Bar;

    long long m_value = 0;
    long long m_limit = 0;
    ThemedLabel* m_valueLabel;
    ThemedLabel* m_limitLabel;
    Bar* m_bar;
};
