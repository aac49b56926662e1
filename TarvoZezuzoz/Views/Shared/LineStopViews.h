#pragma once

// Stopping the line in the window's chrome: the top bar's pill that anyone uses to hold merges (quiet
// while nothing is held, solid red and naming the holds while something is), and the red banner under
// the top bar for as long as any repository's merges are held. With one hold the banner lifts it
// after a confirmation; with several it opens the stop-the-line popover, where each is listed and
// where anyone picks a repository (or every goal repository), types why, and stops the line.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <TarvoKit/Wire/OrgRepos.h>

#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class AppState;
class ChromeButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ThemedLabel;
class QMessageBox;
class ShellCommands;
class ShownAges;

namespace LineStopViews {

// The failure red the line-stop controls are drawn in, at an opacity.
ThemeColor failed(double opacity = 1);
// The pill's face, tooltip and accessible name for the holds in force.
void dress(ChromeButton& button, const std::vector<Wire::MergeHold>& holds, bool wide);
// The confirmation before lifting one hold: "Lift hold" calls `lift`.
QMessageBox* liftConfirmation(const Wire::MergeHold& hold, std::function<void()> lift, QWidget* parent);

} // namespace LineStopViews

class LineStoppedBanner final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 32;

    explicit LineStoppedBanner(ShellCommands& commands, QWidget* parent = nullptr);

    // Shows the holds in force: nothing without any (or while no factory is ready).
    void showHolds(const std::vector<Wire::MergeHold>& holds, bool ready);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void confirmLift();
    // The same holds again, with ages judged now.
    void showHoldsAgain();

    AppState& m_state;
    ThemedLabel* m_text;
    ChromeButton* m_lift;
    ChromeButton* m_show;
    std::vector<Wire::MergeHold> m_holds;
    bool m_ready = false;
    ShownAges* m_ages;
};

// The popover under the stop-the-line pill. What is picked and typed lives in the app state, so it
// survives closing and reopening; the popover only shows it and hands on what the person does.
class StopTheLinePopover final : public QWidget {
    Q_OBJECT

public:
    static constexpr int popoverWidth = 400;

    StopTheLinePopover(AppState& state, QWidget* anchor);

private:
    void addHolds(QLayout& column);
    void showHoldAges();
    void addPicker(QLayout& column);
    // The selection, the note and the stop button follow the state.
    void refresh();

    AppState& m_state;
    // Each hold listed, with the line that says why, by whom and how long ago.
    std::vector<std::pair<Wire::MergeHold, ThemedLabel*>> m_holdLines;
    ShownAges* m_ages = nullptr;
    QComboBox* m_picker = nullptr;
    QLineEdit* m_reason = nullptr;
    ThemedLabel* m_note = nullptr;
    QPushButton* m_stop = nullptr;
};
