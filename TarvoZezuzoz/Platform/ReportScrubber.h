#pragma once

// What leaves the app in an error report is scrubbed first: the factory's tokens and any secret the
// app registers, anything that looks like a credential (bearer tokens, key=value secrets, passwords
// in addresses, signed web tokens, GitHub tokens), the user's name, home folder and computer name.

#include <QJsonValue>
#include <QString>
#include <QStringList>

class ReportScrubber {
public:
    static constexpr const char* redacted = "[redacted]";

    struct Identity {
        QString userName;
        QString homeFolder;
        QString hostName;
    };

    // The identity of this process's user and computer.
    static Identity currentIdentity();

    explicit ReportScrubber(Identity identity = currentIdentity());

    // A value that must never leave, such as a factory token. Short values are ignored: they
    // would blank out ordinary words.
    void addSecret(const QString& secret);

    QString scrub(QString text) const;
    // Every string of a JSON document, keys whose name says secret included.
    QJsonValue scrub(const QJsonValue& value) const;

private:
    Identity m_identity;
    QStringList m_secrets;
};
