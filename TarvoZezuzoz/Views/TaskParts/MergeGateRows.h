#pragma once

// The small rows the merge area is made of: a gate row (symbol, label, detail), the status row under
// the actions, and the gathering of what the merge rules read from the app state for one task.

#include <TarvoZezuzoz/Models/TaskParts/MergeGateRules.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QWidget>

class AppState;
class SymbolView;
class ThemedLabel;

ThemeColor themeColor(GateTone tone);

// What the merge rules read about the task, as the app state has it now.
MergeGateContext mergeGateContext(const AppState& state, const ZezuzozTask& task);

class GateRowView final : public QWidget {
    Q_OBJECT

public:
    explicit GateRowView(const GateRow& row, QWidget* parent = nullptr);

    const GateRow& row() const { return m_row; }

private:
    GateRow m_row;
};

class StatusRowView final : public QWidget {
    Q_OBJECT

public:
    explicit StatusRowView(const StatusLine& line, QWidget* parent = nullptr);

    void setLine(const StatusLine& line);
    const StatusLine& line() const { return m_line; }
    QString text() const;

private:
    StatusLine m_line;
    SymbolView* m_symbol;
    ThemedLabel* m_text;
};
