#pragma once

// A desktop of the test's own: a home folder with its XDG folders, a private session bus and a real
// gnome-keyring on it serving secrets, for the app's program or an app made in the test.

#include <TarvoZezuzoz/tests/Support/PrivateSessionBus.h>
#include <TarvoZezuzoz/tests/Support/ScopedEnvironment.h>

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// One home folder with its XDG folders, the private bus and the keyring running on it.
class PrivateDesktop {
public:
    static constexpr int startWait = 10'000;

    PrivateDesktop()
    {
        for (const char* name : {"config", "data", "cache"})
            QDir().mkpath(path(name));
        QDir().mkpath(path("runtime"));
        QFile::setPermissions(path("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("HOME"), m_home.path());
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), path("cache"));
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_environment.insert(QStringLiteral("TARVO_TELEMETRY"), QStringLiteral("off"));
        m_environment.remove(QStringLiteral("GNOME_KEYRING_CONTROL"));
    }

    ~PrivateDesktop()
    {
        if (m_keyring.state() == QProcess::NotRunning)
            return;
        m_keyring.terminate();
        if (!m_keyring.waitForFinished(5'000))
            m_keyring.kill();
        m_keyring.waitForFinished(5'000);
    }

    // Starts the keyring with a new, unlocked login keyring, and waits until it serves secrets.
    bool startKeyring(std::string* why)
    {
        if (m_bus.address().isEmpty()) {
            *why = "the private session bus did not start";
            return false;
        }
        m_keyring.setProcessEnvironment(m_environment);
        m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                        {QStringLiteral("--foreground"), QStringLiteral("--components=secrets"), QStringLiteral("--unlock")});
        if (!m_keyring.waitForStarted(startWait)) {
            *why = "gnome-keyring-daemon did not start";
            return false;
        }
        m_keyring.write("test-keyring-password");
        m_keyring.closeWriteChannel();
        QDBusConnection bus = m_bus.connect(QStringLiteral("keyring-watch"));
        const bool serving = QTest::qWaitFor(
            [&] { return bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value(); }, startWait);
        if (!serving)
            *why = "the keyring never served secrets: " + m_keyring.readAllStandardError().toStdString();
        return serving;
    }

    // Points this process at the home folder, its bus and its keyring, for an app made in the test
    // itself; the earlier values come back when `scope` goes.
    void enter(ScopedEnvironment& scope) const
    {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
                                 "DBUS_SESSION_BUS_ADDRESS", "TARVO_TELEMETRY"})
            scope.set(name, m_environment.value(QString::fromLatin1(name)).toLocal8Bit());
        scope.set("GNOME_KEYRING_CONTROL", std::nullopt);
    }

    const QProcessEnvironment& environment() const { return m_environment; }
    QString home() const { return m_home.path(); }
    // Sets a variable for the programs launched from now on.
    void setVariable(const QString& name, const QString& value) { m_environment.insert(name, value); }

    // Starts a program in this home folder.
    std::unique_ptr<QProcess> launch(const QString& program, const QStringList& arguments) const
    {
        auto app = std::make_unique<QProcess>();
        app->setProcessEnvironment(m_environment);
        app->start(program, arguments);
        EXPECT_TRUE(app->waitForStarted(startWait));
        return app;
    }

private:
    QString path(const char* name) const { return QDir(m_home.path()).filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_home;
    PrivateSessionBus m_bus;
    QProcessEnvironment m_environment;
    QProcess m_keyring;
};
