#pragma once

// The desktop's notification server (org.freedesktop.Notifications on the session bus): a banner
// posted under a key of ours replaces the one the same key showed before, can be taken back, and
// its buttons come back as actions on that key. A desktop without a server loses nothing: the
// banner is dropped and that is said once.

#include <QDBusConnection>
#include <QHash>
#include <QSet>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class DesktopNotifications final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* service = "org.freedesktop.Notifications";
    static constexpr const char* path = "/org/freedesktop/Notifications";

    struct Banner {
        // Ours: the same key replaces its banner.
        QString key;
        QString title;
        QString body;
        // Identifier and label pairs; "default" is the click on the banner itself.
        QStringList actions;
    };

    DesktopNotifications(QDBusConnection bus, QString desktopEntry, QObject* parent = nullptr);

    void post(const Banner& banner);
    // Takes back the banner shown under the key, if one is.
    void withdraw(const QString& key);
    // The server's id of the banner shown under the key; 0 for none.
    uint idOf(const QString& key) const { return m_ids.value(key, 0); }
    // The body as it goes to the server: text from outside never becomes markup there.
    static QString plainBody(const QString& body);

signals:
    void actionInvoked(const QString& key, const QString& action);

private slots:
    void onActionInvoked(uint id, const QString& action);
    void onClosed(uint id, uint reason);

private:
    QString keyOf(uint id) const;

    QDBusConnection m_bus;
    QString m_desktopEntry;
    QHash<QString, uint> m_ids;
    // A key whose banner the server has not numbered yet; what comes for it meanwhile waits, so
    // that it replaces that banner rather than showing beside it.
    QHash<QString, std::optional<Banner>> m_pending;
    // Keys taken back before the server numbered their banner.
    QSet<QString> m_takenBack;
    bool m_saidMissing = false;
};
