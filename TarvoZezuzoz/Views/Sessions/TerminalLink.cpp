#include <TarvoZezuzoz/Views/Sessions/TerminalLink.h>

#include <TarvoZezuzoz/Components/Terminal/TerminalView.h>
#include <TarvoZezuzoz/Live/WebSocketParts.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>

TerminalLink::TerminalLink(Request request, Services services, QObject* parent)
    : QObject(parent), m_request(std::move(request)), m_transport(services.transport), m_clock(services.clock)
{
}

TerminalLink::~TerminalLink()
{
    close();
}

void TerminalLink::setView(TerminalView* view)
{
    if (m_view)
        m_view->disconnect(this);
    m_view = view;
    if (!view)
        return;
    QObject::connect(view, &TerminalView::typed, this, &TerminalLink::sendTyped);
    QObject::connect(view, &TerminalView::gridSizeChanged, this, &TerminalLink::sendSize);
}

std::chrono::seconds TerminalLink::backOff(int failures)
{
    const int exponent = std::clamp(failures, 0, 4);
    return std::chrono::seconds(std::min(1 << exponent, 15));
}

QString TerminalLink::resizeFrame(int columns, int rows)
{
    return QStringLiteral(R"({"type":"session.resize","cols":%1,"rows":%2})").arg(columns).arg(rows);
}

std::optional<QString> TerminalLink::messageOf(const QString& frame)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(frame.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    for (auto member = object.constBegin(); member != object.constEnd(); ++member)
        if (!member.value().isString())
            return std::nullopt;
    if (!object.contains(QLatin1String("message")))
        return std::nullopt;
    return object.value(QLatin1String("message")).toString();
}

void TerminalLink::setState(State state)
{
    if (state == m_state)
        return;
    m_state = std::move(state);
    emit stateChanged(m_state);
}

// Connecting -----------------------------------------------------------------------------------

void TerminalLink::connect()
{
    if (!m_view || m_closing)
        return;
    const TerminalScreen::Size size = m_view->screen().size();
    const std::optional<HTTPRequest> request = m_request(size.columns, size.rows);
    if (!request) {
        setState(State::closed(QString::fromLatin1(notSignedIn)));
        return;
    }
    dropSocket();
    m_socketSize = size;
    m_resized = false;
    openSocket(*request);
    setState(State::connecting());
    if (m_view->window() && m_view->window()->isVisible())
        m_view->setFocus(Qt::OtherFocusReason);
}

void TerminalLink::openSocket(const HTTPRequest& request)
{
    m_socketRequest = request;
    m_opened = false;
    m_ended = false;
    m_socket = new QWebSocket();
    QWebSocket* socket = m_socket;
    const int attempt = ++m_attempt;
    QObject::connect(socket, &QWebSocket::connected, this, [this, socket, attempt] {
        if (socket != m_socket)
            return;
        m_opened = true;
        m_clock.after(outputDeadline, this, [this, attempt] { outputOverdue(attempt); });
        if (m_readOnly || !m_view)
            return;
        // The session takes the view's size as the terminal attaches, also when the grid changed
        // while the socket was opening and what was sent meanwhile went nowhere.
        const TerminalScreen::Size size = m_view->screen().size();
        socket->sendTextMessage(resizeFrame(size.columns, size.rows));
        if (size == m_socketSize)
            m_resized = false;
        else
            sizeChanged();
    });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, this,
                     [this, socket](const QByteArray& bytes) { binaryArrived(socket, bytes); });
    QObject::connect(socket, &QWebSocket::textMessageReceived, this,
                     [this, socket](const QString& text) { textArrived(socket, text); });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                     [this, socket](QAbstractSocket::SocketError error) { socketEnded(socket, error); });
    QObject::connect(socket, &QWebSocket::disconnected, this, [this, socket] { socketEnded(socket, std::nullopt); });
    socket->open(upgradeRequest(request));
}

void TerminalLink::retry()
{
    if (m_closing)
        return;
    m_question.cancel();
    connect();
}

void TerminalLink::close()
{
    m_closing = true;
    m_question.cancel();
    if (!m_socket)
        return;
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return dropSocket();
    closeGently(std::exchange(m_socket, nullptr));
}

// The socket outlives the link for the closing handshake, with a deadline.
void TerminalLink::closeGently(QWebSocket* socket)
{
    socket->disconnect(this);
    QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(closingDeadline, socket, &QObject::deleteLater);
    socket->close(QWebSocketProtocol::CloseCodeNormal);
}

// The socket being replaced has already failed.
void TerminalLink::dropSocket()
{
    if (!m_socket)
        return;
    QWebSocket* socket = std::exchange(m_socket, nullptr);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

// Frames ---------------------------------------------------------------------------------------

void TerminalLink::sendTyped(const QByteArray& bytes)
{
    if (m_readOnly || !m_socket)
        return;
    m_socket->sendBinaryMessage(bytes);
}

// A socket still opening would drop the frame; it sends the size itself as it opens.
void TerminalLink::sendSize(int columns, int rows)
{
    if (m_readOnly || !m_socket)
        return;
    if (m_opened)
        m_socket->sendTextMessage(resizeFrame(columns, rows));
    sizeChanged();
}

void TerminalLink::sizeChanged()
{
    m_resized = true;
    const int change = ++m_sizeChanges;
    m_clock.after(replayAfterResize, this, [this, change] {
        if (change == m_sizeChanges)
            replayAtSize();
    });
}

// A fresh socket at the view's grid, in place of the open one. The screen shows what it showed
// until the replay's first bytes clear it, and the link keeps its state meanwhile: nothing detached.
void TerminalLink::replayAtSize()
{
    if (m_closing || !m_view || !m_socket || !m_opened || !m_resized)
        return;
    const TerminalScreen::Size size = m_view->screen().size();
    const std::optional<HTTPRequest> request = m_request(size.columns, size.rows);
    // Signed out since: the open socket stays until it ends, and its end says why.
    if (!request)
        return;
    closeGently(std::exchange(m_socket, nullptr));
    m_socketSize = size;
    m_resized = false;
    m_resetOnData = true;
    openSocket(*request);
}

// The first output after a reconnect clears the screen, so the screen the factory replays does not
// pile up on the old one.
void TerminalLink::binaryArrived(QWebSocket* socket, const QByteArray& bytes)
{
    if (socket != m_socket || m_closing)
        return;
    setState(State::live());
    m_retries = 0;
    if (m_resetOnData) {
        m_resetOnData = false;
        if (m_view)
            m_view->resetScreen();
    }
    if (m_view)
        m_view->feed(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

void TerminalLink::textArrived(QWebSocket* socket, const QString& text)
{
    if (socket != m_socket || m_closing)
        return;
    if (const std::optional<QString> message = messageOf(text))
        setState(State::closed(*message));
}

// Failures -------------------------------------------------------------------------------------

void TerminalLink::socketEnded(QWebSocket* socket, std::optional<QAbstractSocket::SocketError> error)
{
    if (socket != m_socket || m_ended || m_closing)
        return;
    m_ended = true;
    const TransportError failure =
        error ? transportError(*error, socket->errorString())
              : TransportError{TransportError::Code::connectionLost, socket->errorString().toStdString()};
    // A socket that never opened was refused or never reached the factory; the socket cannot say
    // which, a plain request to the same address can.
    if (!m_opened)
        return askWhyRefused(failure);
    ZezuzozAPI::TerminalFailure ended;
    // The factory's own codes (4000 and up) lie outside Qt's enumeration: read as a number.
    const int code = static_cast<int>(socket->closeCode());
    if (code != QWebSocketProtocol::CloseCodeNormal && code != QWebSocketProtocol::CloseCodeAbnormalDisconnection)
        ended.closeCode = code;
    ended.originalRequest = m_socketRequest;
    judgeFailure(ended, failure, std::nullopt);
}

void TerminalLink::askWhyRefused(TransportError error)
{
    const std::optional<std::string> address = httpAddress(m_socketRequest.url);
    ZezuzozAPI::TerminalFailure ended;
    ended.originalRequest = m_socketRequest;
    if (!address)
        return judgeFailure(ended, error, std::nullopt);
    HTTPRequest probe = m_socketRequest;
    probe.url = *address;
    m_question = m_transport.send(probe, [this, ended, error](HTTPTransport::Answer answer) mutable {
        if (!answer)
            return judgeFailure(ended, answer.error(), std::nullopt);
        // 426 is the answer to a plain request the factory would have upgraded: no refusal.
        if (answer->status >= 400 && answer->status != 426) {
            ended.upgradeStatus = answer->status;
            return judgeFailure(ended, error, answer->status);
        }
        judgeFailure(ended, error, std::nullopt);
    });
}

void TerminalLink::judgeFailure(ZezuzozAPI::TerminalFailure failure, ZezuzozAPI::Failure error,
                                std::optional<int> status)
{
    m_question = ZezuzozAPI::terminalRefusal(
        m_transport, failure, [this, error = std::move(error), status](std::optional<std::string> refusal) {
            if (m_closing)
                return;
            if (refusal) {
                setState(State::closed(QString::fromStdString(*refusal)));
                return;
            }
            setState(State::closed(QString::fromStdString(ZezuzozAPI::describe(error, status))));
            retryLater();
        });
}

void TerminalLink::retryLater()
{
    ++m_retries;
    m_resetOnData = true;
    m_clock.after(backOff(m_retries), this, [this, attempt = m_attempt] {
        if (!m_closing && attempt == m_attempt)
            connect();
    });
}

// The socket stays open: output that comes late still brings the terminal live.
void TerminalLink::outputOverdue(int attempt)
{
    if (m_closing || attempt != m_attempt || m_state.kind() != State::Kind::connecting)
        return;
    setState(State::closed(QString::fromUtf8(silent.data(), qsizetype(silent.size()))));
}
