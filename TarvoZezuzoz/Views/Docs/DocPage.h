#pragma once

// The screen of one doc: a title bar (back to all docs, title and goal, the sync light, the open
// thread badge, the people editing), an error strip with Retry, and the collaborative editor below.
// Live it shows the factory's doc; signed out, the demo doc. It turns the factory's state into the
// editor's inputs, routes the editor's requests, and asks the factory for the doc's threads once per
// doc and sign-in.

#include "DocEditorStatus.h"

#include <TarvoZezuzoz/Models/Docs/DocEditorRules.h>

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class AppState;
class ColorDot;
class DocEditorView;
class EmptyStateView;
class QLabel;
class QStackedLayout;
class ClientFollow;
class ThemedLabel;
class ThreadBadge;

class DocPage final : public QWidget {
    Q_OBJECT
public:
    // The scripted demo's notice that a collaborator joined: its details are a peer's keys.
    static constexpr const char* demoPeer = "DocPage.demoPeer";

    DocPage(AppState& state, std::string id, QWidget* parent = nullptr);

    const std::string& docId() const { return m_id; }
    DocEditorStatus& status() { return m_status; }
    DocEditorView* editor() const { return m_editor; }
    int reloadCount() const { return m_reload; }
    // The scripted demo's collaborator: a peer object as the editor page sends them.
    void addDemoPeer(const QJsonObject& peer);
    // Refreshes now when a refresh is due.
    void flush();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* titleBar();
    QWidget* errorStrip();
    void refresh();
    void showStatus();
    void requestThreads();
    std::optional<DocEditor::Inputs> inputs() const;
    void makeEditor();

    AppState& m_state;
    std::string m_id;
    DocEditorStatus m_status;
    int m_reload = 0;
    ClientFollow* m_schedule;
    std::optional<std::string> m_threadsKey;
    ThemedLabel* m_title = nullptr;
    ThemedLabel* m_goal = nullptr;
    ColorDot* m_light = nullptr;
    ThreadBadge* m_threads = nullptr;
    QWidget* m_peers = nullptr;
    std::vector<DocEditor::Peer> m_shownPeers;
    QWidget* m_error = nullptr;
    QLabel* m_errorText = nullptr;
    QStackedLayout* m_content = nullptr;
    EmptyStateView* m_notFound = nullptr;
    DocEditorView* m_editor = nullptr;
};
