#include <TarvoZezuzoz/Live/ZezuzozFileOpener.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

void DesktopFileOpener::open(const QString& file)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void DesktopFileOpener::reveal(const QString& file)
{
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
    QDBusConnection::sessionBus().asyncCall(call);
}
