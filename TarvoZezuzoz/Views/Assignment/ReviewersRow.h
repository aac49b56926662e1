#pragma once

// The reviewers line of a task page's details: a face for each person asked to review the change or
// approve the plan and each who approved, once each, a tick on those who approved and a dot on
// those still waiting; "None yet" without any. On a task that has not ended a gear opens the
// reviewers popover under it. The faces follow the task in place while the popover stays open. The
// scripted demo opens the popover with "ReviewersRow.demoOpen" and the task's id.

#include <TarvoZezuzoz/Components/Assignment/ReviewersPopover.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

class AppState;
class QHBoxLayout;
class QPushButton;
class ThemedLabel;

class ReviewersRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* demoOpen = "ReviewersRow.demoOpen";

    ReviewersRow(AppState& state, std::string taskID, QWidget* parent = nullptr);

    const std::string& taskID() const { return m_taskID; }
    // The faces' keys, in order.
    std::vector<std::string> faceKeys() const;
    QPushButton* gear() const { return m_gear; }
    // The popover while it is open.
    ReviewersPopover* popover() const { return m_popover; }
    bool isPicking() const { return m_popover != nullptr; }
    // Opens the popover under the gear, as a click does; nothing without a gear.
    void pick();
    void refresh();

private:
    void demoPosted(const QString& name, const QVariant& object);

    AppState& m_state;
    std::string m_taskID;
    QHBoxLayout* m_row;
    ThemedLabel* m_none;
    QPushButton* m_gear;
    std::optional<KeyedWidgets> m_faces;
    QPointer<ReviewersPopover> m_popover;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
