#pragma once

// The socket of one live terminal to the factory's terminal endpoint. Output that arrives is fed to
// the terminal view; the person's keys and the view's size go back (never from a watcher who may only
// read). The link reconnects by itself after a failure, waiting 2, 4, 8, then 15 seconds between
// tries, and stops for good when the factory refuses the terminal. A socket that opens but brings no
// output within `outputDeadline` is said to be silent, so a person is not left attaching for ever;
// `retry` connects again at once. Its condition is published as a `State` for the screen that shows
// it.
//
// Frames: binary both ways carries raw terminal bytes; a text frame from the factory is a JSON object
// of strings whose `message` is a text to show; the app's one text frame is the resize object.
//
// The session takes the view's size when a socket opens and whenever the view's grid changes. The
// factory replays a session's screen only as a socket opens, and a grid made narrower loses the
// cells beyond its edge, so once a new size has held for `replayAfterResize` the link opens a fresh
// socket at that size, and its replay redraws the screen as the session now has it.

#include <TarvoZezuzoz/Components/Terminal/TerminalScreen.h>
#include <TarvoZezuzoz/Platform/Clock.h>

#include <TarvoKit/Client/HTTPTransport.h>
#include <TarvoKit/Client/ZezuzozAPI.h>

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QWebSocket;
class TerminalView;

class TerminalLink final : public QObject {
    Q_OBJECT

public:
    // Not connected (with the text the screen shows), a socket opened and no output yet, or output
    // arrived on the current socket.
    class State {
    public:
        enum class Kind { closed, connecting, live };

        static State closed(QString text) { return State(Kind::closed, std::move(text)); }
        static State connecting() { return State(Kind::connecting, {}); }
        static State live() { return State(Kind::live, {}); }

        Kind kind() const { return m_kind; }
        // The closed state's text; empty otherwise.
        const QString& text() const { return m_text; }
        friend bool operator==(const State&, const State&) = default;

    private:
        State(Kind kind, QString text) : m_kind(kind), m_text(std::move(text)) {}
        Kind m_kind;
        QString m_text;
    };

    // The socket's request for a terminal of that many columns and rows; none while no factory is
    // signed in.
    using Request = std::function<std::optional<HTTPRequest>(int columns, int rows)>;

    struct Services {
        HTTPTransport& transport;
        Clock& clock;
    };

    static constexpr std::string_view notSignedIn = "Not signed in.";
    static constexpr std::string_view silent = "The session's terminal sent nothing yet.";
    // How long an opened socket may stay without output before the link says it is silent.
    static constexpr std::chrono::seconds outputDeadline{15};
    // How long a closing socket waits for the factory's answer to its close.
    static constexpr std::chrono::seconds closingDeadline{5};
    // How long a new grid size must hold before the screen is asked for again at it.
    static constexpr std::chrono::milliseconds replayAfterResize{250};

    TerminalLink(Request request, Services services, QObject* parent = nullptr);
    ~TerminalLink() override;

    // The view the link feeds and listens to; kept weakly.
    void setView(TerminalView* view);
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    const State& state() const { return m_state; }
    // Failures in a row since output last arrived.
    int retries() const { return m_retries; }

    // Opens a socket for the view's current size.
    void connect();
    // The person's Retry: a new socket now, in place of the current one and of any retry to come.
    void retry();
    // The view is taken down: the socket closes normally and nothing reconnects, ever.
    void close();

    // The wait before the next try after `failures` failures in a row.
    static std::chrono::seconds backOff(int failures);
    // The resize frame for a terminal of that size.
    static QString resizeFrame(int columns, int rows);
    // The text to show from a factory's text frame, or none for a frame to ignore.
    static std::optional<QString> messageOf(const QString& frame);

signals:
    void stateChanged(const TerminalLink::State& state);

private:
    void setState(State state);
    void sendTyped(const QByteArray& bytes);
    void sendSize(int columns, int rows);
    void sizeChanged();
    void replayAtSize();
    void openSocket(const HTTPRequest& request);
    void closeGently(QWebSocket* socket);
    void binaryArrived(QWebSocket* socket, const QByteArray& bytes);
    void textArrived(QWebSocket* socket, const QString& text);
    void socketEnded(QWebSocket* socket, std::optional<QAbstractSocket::SocketError> error);
    void askWhyRefused(TransportError error);
    void judgeFailure(ZezuzozAPI::TerminalFailure failure, ZezuzozAPI::Failure error, std::optional<int> status);
    void retryLater();
    void outputOverdue(int attempt);
    void dropSocket();

    Request m_request;
    HTTPTransport& m_transport;
    Clock& m_clock;
    QPointer<TerminalView> m_view;
    bool m_readOnly = false;
    State m_state = State::connecting();

    QWebSocket* m_socket = nullptr;
    HTTPRequest m_socketRequest;
    // The grid the current socket's screen was replayed at.
    TerminalScreen::Size m_socketSize{0, 0};
    // The grid changed since the current socket's replay; counted, so that only the last change's
    // wait asks for the screen again.
    bool m_resized = false;
    int m_sizeChanges = 0;
    bool m_opened = false;
    bool m_ended = false;
    HTTPCall m_question;

    bool m_closing = false;
    int m_retries = 0;
    bool m_resetOnData = false;
    // Counts sockets opened, so that a wait started for an earlier one does nothing.
    int m_attempt = 0;
};
