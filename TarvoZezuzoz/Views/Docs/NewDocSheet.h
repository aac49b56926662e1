#pragma once

// The small sheet that asks for a new doc's title and goal and asks the factory to create it. It
// closes once the request is handed over, sent or not; the factory's answer opens the new doc.

#include <QDialog>

#include <optional>
#include <string>

class AppState;
class QComboBox;
class QLineEdit;
class QPushButton;

class NewDocSheet final : public QDialog {
    Q_OBJECT
public:
    NewDocSheet(AppState& state, std::optional<std::string> goal, QWidget* parent = nullptr);

    // Title without spaces and tabs at its ends; Create needs one.
    static bool canCreate(const QString& title);

private:
    void create();

    AppState& m_state;
    QLineEdit* m_title;
    QComboBox* m_goal;
    QPushButton* m_create;
};
