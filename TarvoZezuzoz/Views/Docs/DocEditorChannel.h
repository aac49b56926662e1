#pragma once

// The object the doc page's relay script reaches over the web channel: the page's messages arrive
// here as JSON text with whether the top frame sent them, and go on to the bridge unread.

#include <QObject>
#include <QString>

#include <functional>

class DocEditorChannel final : public QObject {
    Q_OBJECT
public:
    explicit DocEditorChannel(std::function<void(const QString&, bool)> receive, QObject* parent = nullptr);

    Q_INVOKABLE void post(const QString& json, bool mainFrame);

    // After teardown the page's late messages reach nothing.
    void detach() { m_receive = {}; }

private:
    std::function<void(const QString&, bool)> m_receive;
};
