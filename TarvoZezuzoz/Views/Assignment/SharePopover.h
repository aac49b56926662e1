#pragma once

// The top bar's share popover: who can reach the workspace and how to bring people in. It lists the
// members with their presence (online first), says that everyone in the organisation on GitHub can
// sign in, and offers to copy a link to the task in focus, copy the sign-in link and open the
// organisation's people page. In demo mode the sample presence stands in. It holds nothing of its
// own and follows members, presence, the focused task and sign-in in place while open.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class AppState;
class ThemedLabel;
class QVBoxLayout;

class SharePopover final : public QWidget {
    Q_OBJECT

public:
    static constexpr int popoverWidth = 320;
    // Copied as the sign-in link while no factory is signed in.
    static constexpr const char* productSite = "https://tarvozezuzoz.app";

    explicit SharePopover(AppState& state, QWidget* parent = nullptr);

    QString title() const;
    QString note() const;
    // The listed people's logins, in order.
    std::vector<std::string> logins() const;
    // The action lines' titles, in order.
    QStringList actionTitles() const;
    // Runs the action with this title, as a click does.
    void runAction(const QString& title);
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool signedIn() const;
    std::string workspace() const;
    std::string org() const;
    std::string signInLink() const;
    void copySignInLink();
    void openPeoplePage();
    // Refreshes on the members and presence of the app state's client, whichever client that is now.

    AppState& m_state;
    ThemedLabel* m_title;
    ThemedLabel* m_note;
    std::optional<KeyedWidgets> m_people;
    std::optional<KeyedWidgets> m_actions;
    std::vector<std::string> m_logins;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
