#pragma once

// What Qt's message handler is given while one of these lives, kept for the test to read: what the
// app logged and warned of, in order. The handler in place before comes back when it goes.

#include <QString>
#include <QtGlobal>

#include <vector>

class CaughtMessages {
public:
    CaughtMessages() : m_before(qInstallMessageHandler(&CaughtMessages::catchOne))
    {
        caught().clear();
        warnings().clear();
    }
    ~CaughtMessages() { qInstallMessageHandler(m_before); }
    CaughtMessages(const CaughtMessages&) = delete;
    CaughtMessages& operator=(const CaughtMessages&) = delete;

    // Every message, whatever its kind.
    static std::vector<QString>& caught()
    {
        static std::vector<QString> messages;
        return messages;
    }

    // The warnings among them.
    static std::vector<QString>& warnings()
    {
        static std::vector<QString> messages;
        return messages;
    }

private:
    static void catchOne(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        caught().push_back(message);
        if (type == QtWarningMsg)
            warnings().push_back(message);
    }

    QtMessageHandler m_before;
};
