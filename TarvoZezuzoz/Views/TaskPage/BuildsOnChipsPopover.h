#pragma once

// The picker of a task for another to wait on: a filter field over the tasks it may wait on
// (its goal's open tasks that do not already wait on it), one row each; picking one adds it first
// to the task's list through the app state and closes the picker. Escape or a click outside closes
// it unchanged. While open it follows the tasks, and a pick is checked again against them.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QWidget>

#include <optional>
#include <string>

class AppState;
class QLineEdit;

class BuildsOnPopover final : public QWidget {
    Q_OBJECT

public:
    BuildsOnPopover(AppState& state, std::string taskID, QWidget* parent = nullptr);

    // Opens under `anchor` (global coordinates), on the screen.
    void showUnder(const QRect& anchor);
    void setFilter(const QString& text);
    // The ids offered, in order.
    QStringList offered() const;
    void pick(const std::string& id);

signals:
    // Closed in any way, picked or not.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleRefresh();
    void refresh();

    AppState& m_state;
    std::string m_taskID;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
    QLineEdit* m_filter = nullptr;
    std::optional<KeyedWidgets> m_rowParts;
    QStringList m_offered;
};
