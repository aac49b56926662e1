#pragma once

// The bar the statistics screen floats at its bottom while findings are picked: how many, "Clear",
// and one button that makes one follow-up task of all of them in the composer, then clears the picks.

#include <TarvoKit/Wire/Statistics.h>

#include <QWidget>

class AppState;
class FindingsPicks;
class PrimaryButton;
class ThemedLabel;

class FindingsPickBar final : public QWidget {
    Q_OBJECT

public:
    FindingsPickBar(AppState& state, Wire::StatsFindings findings, FindingsPicks& picks, QWidget* parent = nullptr);

    // The findings of a new summary; the picks stay.
    void setFindings(Wire::StatsFindings findings);
    // Picks whose findings are no longer in the summary are not counted.
    std::size_t count() const;
    void makeTask();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    AppState& m_state;
    Wire::StatsFindings m_findings;
    FindingsPicks& m_picks;
    ThemedLabel* m_count = nullptr;
    PrimaryButton* m_make = nullptr;
};
