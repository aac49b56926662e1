#pragma once

// A task's small capsule that says whether it may run in teammates' team slots ("Shareable") or only
// on its owner's machines. The owner switches it with a click (or Space); on anyone else's task a
// click does nothing. It hides itself while no task has its id and follows the task as it changes.

#include <TarvoZezuzoz/Models/Machines/ShareableChipRules.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QFont>
#include <QWidget>

#include <string>

class AppState;

class ShareableChip final : public QWidget {
    Q_OBJECT

public:
    static constexpr int capsuleHeight = 22;

    ShareableChip(AppState& state, std::string taskID, QWidget* parent = nullptr);

    const std::string& taskID() const { return m_taskID; }
    // What the chip shows now: its text, and whether the task is shareable and the viewer's own.
    const ShareableChipRules::Facts& facts() const { return m_facts; }
    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void toggle();
    double contentWidth() const;

    AppState& m_state;
    std::string m_taskID;
    ShareableChipRules::Facts m_facts;
    QFont m_font;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
