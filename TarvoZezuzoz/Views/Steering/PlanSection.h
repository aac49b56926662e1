#pragma once

// A task's plan on its page: the header with the build progress, the plan version and the toggle that
// shows or hides what the new version changed, then one row per step with its progress mark, its text
// and file, its change mark and the requests pending on it. On a steerable task a step under the
// pointer offers "Tweak": a box in which the person asks the agent to change that step. Rows are kept
// while what they show stays, so a box being typed in survives the task changing around it.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>

class AppState;
class QLabel;

class QPushButton;
class QVBoxLayout;
class ThemedLabel;
struct ZezuzozTask;

class PlanSection final : public QWidget {
    Q_OBJECT

public:
    // The scripted demo's notice: every plan section on screen toggles its changes view.
    static inline const QString demoToggle = QStringLiteral("PlanSection.demoToggle");

    PlanSection(AppState& state, std::string taskID, bool titled, QWidget* parent = nullptr);

    bool changesShown() const;
    void toggleChanges();
    const std::optional<std::size_t>& tweaking() const { return m_tweaking; }
    // Opens the step's tweak box with an empty field, closing any other.
    void openTweak(std::size_t step);
    void closeTweak();
    // Records the trimmed text as a request on the open step; false, keeping the box, when it is blank
    // or did not go out.
    bool sendTweak();
    QLineEdit* tweakField() const { return m_field; }
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshHeader(const ZezuzozTask& task);
    void refreshSteps(const ZezuzozTask& task);
    QWidget* stepRow(const ZezuzozTask& task, std::size_t index);
    QWidget* tweakBox(const ZezuzozTask& task, std::size_t index);
    void hover(std::optional<std::size_t> step);

    AppState& m_state;
    std::string m_taskID;
    bool m_titled;
    std::optional<bool> m_showChanges;
    std::optional<std::size_t> m_hovered;
    std::optional<std::size_t> m_tweaking;
    QString m_tweakText;
    // What resets the person's choice of showing changes: a new plan version or state.
    std::optional<std::pair<int, int>> m_versionAndState;
    ThemedLabel* m_title;
    ThemedLabel* m_progress;
    QLabel* m_version;
    QPushButton* m_toggle;
    QVBoxLayout* m_steps;
    KeyedWidgets m_rows;
    QPointer<QLineEdit> m_field;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
