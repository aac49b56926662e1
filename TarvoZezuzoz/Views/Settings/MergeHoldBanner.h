#pragma once

// One merge hold under its repository: a red "Merges on hold" chip, why and by whom, how long ago,
// and "Lift hold", which asks before it lifts. The host says what lifting sends.

#include <TarvoKit/Wire/OrgRepos.h>

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>

class AppState;
class QPushButton;
class ShownAges;
class ThemedLabel;

class MergeHoldBanner final : public QWidget {
    Q_OBJECT

public:
    MergeHoldBanner(AppState& state, Wire::MergeHold hold, std::function<void()> lift, QWidget* parent = nullptr);

    // Opens the lift confirmation, as "Lift hold" does.
    void confirmLift();
    QMessageBox* confirmation() const { return m_confirmation; }

private:
    void showDetail();

    AppState& m_state;
    Wire::MergeHold m_hold;
    std::function<void()> m_lift;
    ThemedLabel* m_detail = nullptr;
    ShownAges* m_ages = nullptr;
    QPointer<QMessageBox> m_confirmation;
};

// The sheet that holds merges into one repository, asking why: 1 to 200 characters once trimmed.
class HoldMergesSheet final : public QDialog {
    Q_OBJECT

public:
    HoldMergesSheet(const QString& repo, std::function<void(const std::string&)> hold, QWidget* parent = nullptr);
    void submit();

private:
    void refresh();
    std::function<void(const std::string&)> m_hold;
    class QLineEdit* m_reason;
    ThemedLabel* m_tooLong;
    QPushButton* m_confirm;
};
