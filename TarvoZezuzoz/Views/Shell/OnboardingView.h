#pragma once

// The first-run and add-factory page that fills the window while onboarding shows: the mark and a
// greeting, then the step the flow is at (the address field with its error and the factories
// signed in to before; the check of the factory; the code to enter with the page to open, while
// the app waits for the approval), a way to stop each attempt, and the way back to the workspace
// when there is one (its button and Escape). A person without a factory can look around the
// sample workspace instead.

#include <TarvoZezuzoz/Live/OnboardingFlow.h>

#include <TarvoZezuzoz/Components/KeyedWidgets.h>

#include <QWidget>

#include <array>
#include <memory>
#include <string>

class AppState;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class ShellCommands;
class ThemedLabel;

class OnboardingView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int columnWidth = 400;
    static constexpr const char* sampleWorkspace = "Studio Workspace";

    explicit OnboardingView(ShellCommands& commands, QWidget* parent = nullptr);

    OnboardingFlow& flow() { return m_flow; }
    // Escape: stops the attempt under way, else goes back to the workspace when there is one.
    void escape();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* header();
    QWidget* addressStep();
    QWidget* checkingStep();
    QWidget* waitingStep();
    QWidget* footer();
    void refresh();
    void rebuildSaved();
    QWidget* savedRow(const std::string& factoryId);
    void stateChanged();

    ShellCommands& m_commands;
    AppState& m_state;
    OnboardingFlow m_flow;
    ThemedLabel* m_title = nullptr;
    ThemedLabel* m_subtitle = nullptr;
    // The address, the check and the wait, in the order of OnboardingFlow::Step.
    std::array<QWidget*, 3> m_steps{};
    QLineEdit* m_address = nullptr;
    ThemedLabel* m_error = nullptr;
    QWidget* m_continue = nullptr;
    QWidget* m_saved = nullptr;
    QVBoxLayout* m_savedRows = nullptr;
    std::unique_ptr<KeyedWidgets> m_savedParts;
    ThemedLabel* m_checking = nullptr;
    ThemedLabel* m_code = nullptr;
    ThemedLabel* m_pageAddress = nullptr;
    QWidget* m_back = nullptr;
    QWidget* m_sample = nullptr;
};
