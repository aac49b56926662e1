#pragma once

// A compact badge of a list of CI checks: the glyph of how they stand and "passed/total", with the
// headline as its tooltip. It reads the checks it is given each time they change.

#include <TarvoZezuzoz/Models/PullRequests/CheckSummary.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QWidget>

#include <vector>

class SymbolView;
class ThemedLabel;

class ChecksBadge final : public QWidget {
    Q_OBJECT

public:
    // The count takes `textColor`; the glyph takes the colour of the checks' tone.
    ChecksBadge(const std::vector<CICheck>& checks, ThemeColor textColor, QWidget* parent = nullptr);

    void setChecks(const std::vector<CICheck>& checks);
    const CheckSummary& summary() const { return m_summary; }
    // "3/4", empty without checks.
    QString countText() const;

private:
    CheckSummary m_summary;
    SymbolView* m_glyph = nullptr;
    ThemedLabel* m_count;
};
