#pragma once

// The top row of a machine card: the machine's icon, its name and status chip, whose it is with
// the owner's picture, its system and runner version, and the more menu for those who may manage
// the machine.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QWidget>

#include <string>

class AppState;
class MachineCardMenu;
class MemberAvatar;
class QHBoxLayout;
class SymbolView;
class ThemedLabel;

class MachineStatusDot final : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 6;
    explicit MachineStatusDot(QWidget* parent = nullptr);
    void setColor(ThemeColor color);
    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeColor m_color;
};

class LiveMachineCardHeader final : public QWidget {
    Q_OBJECT

public:
    static constexpr int iconTile = 36;

    LiveMachineCardHeader(AppState& state, std::string machineID, QWidget* parent = nullptr);

    MachineCardMenu& menu() const { return *m_menu; }
    // Where the new-session menu goes, before the more menu.
    QHBoxLayout& trailing() const { return *m_trailing; }
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void placeOwner(const std::string& login);

    AppState& m_state;
    std::string m_machineID;
    QWidget* m_iconTile;
    SymbolView* m_icon;
    ThemedLabel* m_name;
    MachineStatusDot* m_dot;
    ThemedLabel* m_status;
    QHBoxLayout* m_ownerRow;
    MemberAvatar* m_avatar = nullptr;
    ThemedLabel* m_owner;
    QHBoxLayout* m_trailing;
    MachineCardMenu* m_menu;
};
