#include <TarvoZezuzoz/Platform/DesktopNotifications.h>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>
#include <QVariantMap>

namespace {

const QString interfaceName = QString::fromLatin1(DesktopNotifications::service);

} // namespace

DesktopNotifications::DesktopNotifications(QDBusConnection bus, QString desktopEntry, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_desktopEntry(std::move(desktopEntry))
{
    m_bus.connect(QString(), QString::fromLatin1(path), interfaceName, QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(QString(), QString::fromLatin1(path), interfaceName, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
}

QString DesktopNotifications::plainBody(const QString& body)
{
    return body.toHtmlEscaped();
}

void DesktopNotifications::post(const Banner& banner)
{
    if (const auto pending = m_pending.find(banner.key); pending != m_pending.end()) {
        *pending = banner;
        m_takenBack.remove(banner.key);
        return;
    }
    m_pending.insert(banner.key, std::nullopt);
    m_takenBack.remove(banner.key);
    QDBusMessage call = QDBusMessage::createMethodCall(interfaceName, QString::fromLatin1(path), interfaceName, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), m_desktopEntry);
    call << QStringLiteral("Tarvo Zezuzoz") << idOf(banner.key) << QString() << banner.title << plainBody(banner.body) << banner.actions << hints << -1;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, key = banner.key](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<uint> reply = *done;
        const std::optional<Banner> waiting = m_pending.take(key);
        if (reply.isError()) {
            if (!m_saidMissing)
                qInfo().noquote() << "No desktop notifications:" << reply.error().message();
            m_saidMissing = true;
            return;
        }
        m_ids.insert(key, reply.value());
        if (m_takenBack.remove(key))
            withdraw(key);
        else if (waiting)
            post(*waiting);
    });
}

void DesktopNotifications::withdraw(const QString& key)
{
    if (const auto pending = m_pending.find(key); pending != m_pending.end()) {
        *pending = std::nullopt;
        m_takenBack.insert(key);
        return;
    }
    const uint id = m_ids.take(key);
    if (id == 0)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(interfaceName, QString::fromLatin1(path), interfaceName, QStringLiteral("CloseNotification"));
    call << id;
    m_bus.asyncCall(call);
}

QString DesktopNotifications::keyOf(uint id) const
{
    for (auto each = m_ids.cbegin(); each != m_ids.cend(); ++each)
        if (each.value() == id)
            return each.key();
    return {};
}

void DesktopNotifications::onActionInvoked(uint id, const QString& action)
{
    const QString key = keyOf(id);
    if (!key.isEmpty())
        emit actionInvoked(key, action);
}

void DesktopNotifications::onClosed(uint id, uint)
{
    const QString key = keyOf(id);
    if (!key.isEmpty())
        m_ids.remove(key);
}
