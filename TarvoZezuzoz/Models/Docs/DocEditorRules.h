#pragma once

// The doc editor bridge's rules, apart from the web engine: which page address a source loads, what
// a navigation may do, which collaborators a page's message names, what the load call carries, which
// calls a change of inputs needs, and what the app's own page scheme serves.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace DocEditor {

// Where the editor page comes from: the factory's page, or the app's own demo page with its text.
struct Source {
    enum class Kind { live, demo };
    Kind kind = Kind::demo;
    // The factory's editor page (live).
    QUrl url;
    // The text the demo doc starts from (demo).
    QString markdown;
    friend bool operator==(const Source&, const Source&) = default;
};

// Everything the bridge hands the page.
struct Inputs {
    QString docId;
    Source source;
    QJsonObject me;
    QJsonArray members;
    QString tasksJSON = QStringLiteral("[]");
    QString threadsJSON = QStringLiteral("[]");
    QString decisionsJSON = QStringLiteral("[]");
    // Each {"id", "name"}.
    QJsonArray goals;
    std::optional<QString> docGoal;
    bool dark = false;
    int reloadToken = 0;
    bool focusOnSync = false;
};

inline constexpr char scheme[] = "tarvo-docs";
inline constexpr char schemeHost[] = "embed";

std::optional<QUrl> pageURL(const Source& source, bool dark);

struct Route {
    enum class Kind { task, allow, external };
    Kind kind = Kind::external;
    QString taskId;
    friend bool operator==(const Route&, const Route&) = default;
};
Route route(const QUrl& address, const std::optional<QUrl>& embed, bool isMainFrame);
// "allow", "external", or "task NEW-1", for the navigation log line.
QString routeText(const Route& route);
// Of the external addresses, only web pages and mail leave the app, through its one opener.
bool opensOutside(const QUrl& address);

struct Peer {
    QString login;
    QString name;
    QString color;
    std::optional<QString> avatar;
    friend bool operator==(const Peer&, const Peer&) = default;
};
std::optional<Peer> parsePeer(const QJsonObject& object);
// The peers of a "peers" message; a missing list, or one holding anything but objects, is empty.
std::vector<Peer> parsePeers(const QJsonValue& list);

// The object the page's load call receives. The demo page gets its text; no page gets a token.
QJsonObject loadObject(const Inputs& inputs);

// What new inputs need: a reload, or the pushes of what changed, in the order they run.
enum class Push { theme, threads, decisions, tasks, goals };
bool needsReload(const std::optional<Inputs>& previous, const Inputs& next);
std::vector<Push> pushes(const Inputs& previous, const Inputs& next);
// The script a push runs in the page, with its argument written as JSON.
QString pushScript(Push push, const Inputs& inputs);

// The file a "tarvo-docs" address asks for: its last path component, taken only from the app's
// page host and when it is a plain file name. None otherwise.
std::optional<QString> embedFileName(const QUrl& address);
// By the exact extension; every type says its charset.
QByteArray embedContentType(const QString& fileName);

// A colour from the page's colour text: "#3b82f6", "3B82F6"; anything unreadable is mid grey.
std::uint32_t peerColor(const QString& text);

// The sync light's help text: "Synced", else the page's status with each word capitalised.
QString syncHelp(const QString& status, bool synced);
enum class SyncLight { failed, inStep, waiting };
SyncLight syncLight(const QString& status, bool synced, bool hasError);

} // namespace DocEditor
