#pragma once

// The pill that drops in at the top of the page when the factory link is in trouble: after three
// seconds of reconnecting, or at once when the factory is too new for this app. It goes away by
// itself when the trouble ends; a click opens the machines screen.

#include <TarvoKit/Client/LiveConnection.h>

#include <QAbstractButton>

#include <chrono>
#include <functional>
#include <optional>

class AppState;
class ClientFollow;
class ZezuzozRecords;
class QPropertyAnimation;
class QTimer;
class Spinner;
class ShellCommands;

class ConnectionBanner final : public QAbstractButton {
    Q_OBJECT

public:
    enum class Kind { offline, updateNeeded, signInNeeded };
    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr std::chrono::seconds offlineAfter{3};
    static constexpr std::chrono::milliseconds tick{1000};
    // Space between the pill and the top of the area it floats over.
    static constexpr int topInset = 8;
    // Room around the pill for its shadow.
    static constexpr int shadowMargin = 8;

    // `now` must read the same clock the client stamps `reconnectingSince` with.
    ConnectionBanner(ShellCommands& commands, WallClock now, QWidget* parent = nullptr);

    static std::optional<Kind> kindAt(bool signedIn, const LiveConnection::Status& status,
                                      std::optional<std::chrono::system_clock::time_point> reconnectingSince,
                                      std::chrono::system_clock::time_point now);
    static QString reason(const LiveConnection::Status& status);

    std::optional<Kind> kind() const { return m_kind; }
    // The offline pill's spinner, shown while the client reconnects.
    Spinner& spinner() const { return *m_spinner; }
    // Decides the kind again now, as the tick does.
    void evaluate();
    // Whether the tick runs: only while the link reconnects, when time alone can change the pill.
    bool ticking() const;
    QSize sizeHint() const override;

signals:
    void kindChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label() const;
    // The pill's own rectangle inside the room kept for its shadow.
    QRectF pillRect() const;
    void place(bool entering);
    void followTime(const ZezuzozRecords& factory);

    ShellCommands& m_commands;
    AppState& m_state;
    WallClock m_now;
    ClientFollow* m_refresh;
    QTimer* m_tick;
    Spinner* m_spinner;
    QPropertyAnimation* m_drop;
    std::optional<Kind> m_kind;
};
