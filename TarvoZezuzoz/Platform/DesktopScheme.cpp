#include <TarvoZezuzoz/Platform/DesktopScheme.h>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

// The portal wraps the value in one or two variants, depending on its version.
QVariant unwrapped(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

DesktopScheme::DesktopScheme(QDBusConnection bus, QObject* parent) : QObject(parent), m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    // The bus finds the slot by its parameter types' names, which only a registered type has.
    qRegisterMetaType<QDBusVariant>();
    m_bus.connect(portalService, portalPath, settingsInterface, "SettingChanged", this,
                  SLOT(settingChanged(QString,QString,QDBusVariant)));
    read(appearanceNamespace, colorSchemeKey);
    read(interfaceNamespace, animationsKey);
}

std::optional<Scheme> DesktopScheme::fromPortalValue(const QVariant& value)
{
    bool isNumber = false;
    const uint number = unwrapped(value).toUInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    if (number == 1)
        return Scheme::dark;
    if (number == 2)
        return Scheme::light;
    return std::nullopt;
}

bool DesktopScheme::reducesMotionFromPortalValue(const QVariant& value)
{
    const QVariant plain = unwrapped(value);
    return plain.userType() == QMetaType::Bool && !plain.toBool();
}

void DesktopScheme::read(const char* nameSpace, const char* key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, "Read");
    const QString space = QString::fromLatin1(nameSpace);
    const QString name = QString::fromLatin1(key);
    call << space << name;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, space, name](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<QDBusVariant> reply = *finished;
        if (reply.isValid())
            take(space, name, QVariant::fromValue(reply.value()));
        finished->deleteLater();
    });
}

void DesktopScheme::settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value)
{
    take(nameSpace, key, value.variant());
}

void DesktopScheme::take(const QString& nameSpace, const QString& key, const QVariant& value)
{
    if (nameSpace == QLatin1String(appearanceNamespace) && key == QLatin1String(colorSchemeKey))
        setPreference(fromPortalValue(value));
    else if (nameSpace == QLatin1String(interfaceNamespace) && key == QLatin1String(animationsKey))
        setReducesMotion(reducesMotionFromPortalValue(value));
}

void DesktopScheme::setPreference(std::optional<Scheme> preference)
{
    if (preference == m_preference)
        return;
    m_preference = preference;
    emit changed();
}

void DesktopScheme::setReducesMotion(bool reduces)
{
    if (reduces == m_reducesMotion)
        return;
    m_reducesMotion = reduces;
    emit motionChanged();
}
