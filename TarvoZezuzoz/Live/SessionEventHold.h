#pragma once

// One host's hold on a live session's event stream. The client counts holds per session; a host
// takes at most one and gives back only the one it took, so closing one view of a session never
// stops the stream another view of it still reads. A hold is given back when it moves to another
// session and when the host goes.

#include <QPointer>

#include <string>

class ZezuzozClient;

class SessionEventHold {
public:
    SessionEventHold() = default;
    SessionEventHold(const SessionEventHold&) = delete;
    SessionEventHold& operator=(const SessionEventHold&) = delete;
    ~SessionEventHold() { release(); }

    // Holds the stream of `session` on `machine`; a hold on another session is given back first.
    void hold(ZezuzozClient* client, const std::string& machine, const std::string& session);
    void release();
    bool held() const { return m_held; }

private:
    QPointer<ZezuzozClient> m_client;
    std::string m_machine;
    std::string m_session;
    bool m_held = false;
};
