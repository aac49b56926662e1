#pragma once

// The sidebar's notice while GitHub, which the factory's work depends on, reports trouble: a
// warning dot, "GitHub is having issues", one line of detail and an arrow. A click opens the
// incident's page, or GitHub's public status page, in the browser. Present only while the client
// has a GitHub status to show.

#include <TarvoKit/Wire/Machines.h>

#include <QUrl>
#include <QWidget>

#include <functional>

class AppState;
class ClientFollow;
class FooterRow;
class ThemedLabel;

class GitHubStatusFooter final : public QWidget {
    Q_OBJECT

public:
    using OpenUrl = std::function<void(const QUrl&)>;

    static QString detail(const Wire::GitHubStatus& status);
    static QUrl link(const Wire::GitHubStatus& status);

    GitHubStatusFooter(AppState& state, OpenUrl open, QWidget* parent = nullptr);

    void flush();

private:
    void refresh();

    AppState& m_state;
    OpenUrl m_open;
    ClientFollow* m_follower;
    FooterRow* m_row = nullptr;
    ThemedLabel* m_detail = nullptr;
};
