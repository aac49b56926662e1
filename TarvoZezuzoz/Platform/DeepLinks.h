#pragma once

// The app's own links, "tarvofactory://task/<id>", "tarvofactory://session/<machine>/<id>" and
// "tarvofactory://doc/<id>", from the desktop (the scheme handler in the .desktop file) or from a
// later launch of the app, which hands its link to the running one over a local socket and exits.
// A link only navigates: it is read, its ids are checked, and a valid one is handed on as a
// destination for the window to route. Nothing else a link says is acted on. A later launch without
// a link hands over an empty line: it only asks the running instance to show its window. A later
// launch given launch settings too ("-signInTo <address>") hands them over with its link as one
// JSON line; the running instance's handler checks them and acts on them, or refuses them all.

#include <TarvoKit/Client/ZezuzozLink.h>

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QLocalServer;
class QLocalSocket;

// A link as read: the destination, or why there is none.
struct DeepLinkReading {
    std::optional<ZezuzozLink> link;
    QString error;
};

// Where a task link leads: always the task it names, known to this app yet or not.
struct TaskDestination {
    std::string id;
    bool known = false;
    friend bool operator==(const TaskDestination&, const TaskDestination&) = default;
};

// Launch settings by key, without the leading "-", in the order given.
using LaunchSettings = std::vector<std::pair<std::string, std::string>>;

// What a later launch hands over: its link (empty for none) and its launch settings.
struct LaunchRequest {
    QString link;
    LaunchSettings settings;
};

class DeepLinks final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* scheme = "tarvofactory";
    static constexpr int maximumLinkLength = 2048;
    static constexpr int maximumIdLength = 128;
    static constexpr std::chrono::milliseconds handOffDeadline{5'000};
    // How long a connection to the running instance may take to send its line.
    static constexpr std::chrono::milliseconds requestDeadline{5'000};
    // The longest line a later launch may hand over, settings and all.
    static constexpr int maximumRequestLength = 8192;

    // Reads a link. Task links use their first path part and ignore the rest; session links need
    // exactly a machine and a session id; doc links exactly one id.
    static DeepLinkReading read(const QString& text);
    // Ids are 1 to 128 letters, digits, '.', '_', ':' or '-', and never "." or "..".
    static bool isValidId(std::string_view id);
    // A task link's destination: the named task, marked unknown when this app has no such task, so
    // that the window shows it as not found and asks the factory, and never opens another task.
    static TaskDestination taskDestination(const std::string& id, const std::function<bool(const std::string&)>& known);

    // The hand-off socket: in the user's runtime folder when it is theirs alone (their own, mode
    // 0700), or else in a folder of our own under the temporary folder that only this user may
    // enter; empty when neither can be had.
    static QString defaultSocketPath();
    // Whether the running instance took what was handed over: "ok", or "ok: " and what it does
    // with it. Anything else is the reason it refused.
    static bool isTaken(const QString& answer);

    explicit DeepLinks(QString socketPath, QObject* parent = nullptr);
    ~DeepLinks() override;

    // Becomes the instance that later launches hand their links to. False, with the reason, when
    // another running instance already listens or the socket cannot be made.
    bool listen(QString* error = nullptr);
    bool isListening() const;

    // From a later launch: gives the link (empty for none) to the running instance. Returns the running instance's
    // answer (see `isTaken`), or none when no instance of this user's answered in time: a program of
    // another user listening at the path is handed nothing.
    static std::optional<QString> handOff(const QString& socketPath, const QString& link,
                                          std::chrono::milliseconds deadline = handOffDeadline, QString* error = nullptr);
    static std::optional<QString> handOff(const QString& socketPath, const LaunchRequest& request,
                                          std::chrono::milliseconds deadline = handOffDeadline, QString* error = nullptr);
    // Whether a hand-off failed because another user's program listens at the socket: the launch then
    // says so before it opens a window of its own.
    static bool isAnotherUsersProgram(const QString& handOffError);
    // The line a request goes over as: the bare link without settings, else a JSON object.
    static QByteArray requestLine(const LaunchRequest& request);
    // A handed-over line read back; none, with the reason, when it is no request.
    static std::optional<LaunchRequest> readRequest(const QByteArray& line, QString* error);

    // Checks a later launch's settings and acts on them: "ok" (or "ok: " and what it does), or the
    // reason none was taken.
    // Without a handler, a launch with settings is refused.
    void setSettingsHandler(std::function<QString(const LaunchSettings&)> handler) { m_settingsHandler = std::move(handler); }

    // A link from the desktop or a later launch: tells `opened` or `rejected`.
    QString open(const QString& text);

signals:
    void opened(const ZezuzozLink& link);
    void rejected(const QString& link, const QString& reason);
    // A later launch handed over, with a link taken or none: the window comes to the front.
    void launchedAgain();

private:
    void accept();
    void readFrom(QLocalSocket* socket);

    QString reply(const LaunchRequest& request);

    QString m_socketPath;
    QLocalServer* m_server;
    std::function<QString(const LaunchSettings&)> m_settingsHandler;
};
