#pragma once

// The "…" button at the end of a machine card's header and the menu it opens: the machine's
// settings, renaming, pausing and resuming factory work, updating or checking its runner, the
// runner's changes, copying the machine's id and removing it. Pausing, resuming and the runner
// items send at once through the client; the items that open a dialog ask the card through the
// signals. The items follow the machine and the client as they are each time the menu opens.

#include <TarvoZezuzoz/Models/Machines/MachineCardRules.h>

#include <QAbstractButton>

#include <string>

class AppState;
class QMenu;

class MachineCardMenu final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int side = 26;

    MachineCardMenu(AppState& state, std::string machineID, QWidget* parent = nullptr);

    const std::string& machineID() const { return m_machineID; }
    // The menu with its items for the machine as it is now.
    QMenu& menu();
    // The items as the rules give them for the machine as it is now; none for an unknown machine.
    std::vector<MachineCardRules::MenuItem> items() const;
    // Does what the item does, as choosing it in the menu would; nothing for an item the machine
    // does not offer now or offers disabled.
    void choose(MachineCardRules::MenuItem::Action action);

    QSize sizeHint() const override;

signals:
    void settingsRequested();
    void renameRequested();
    void changesRequested();
    void removeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void popUp();

    AppState& m_state;
    std::string m_machineID;
    QMenu* m_menu;
};
