// The program's start: a headless run reads its own settings file and traces the launcher icon
// without touching the desktop, and a width from the settings is put back on the first visible window.

#include <TarvoZezuzoz/App/AppDefaults.h>
#include <TarvoZezuzoz/tests/Shell/HeadlessLaunch.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(AppStart, ASnapshotRunIsHeadlessWithItsOwnSettings)
{
    struct Row {
        std::vector<std::string> arguments;
        bool headless;
    };
    const Row rows[] = {{{"app"}, false},
                        {{"app", "-snapshot", "board"}, true},
                        {{"app", "-snapshot", ""}, false},
                        {{"app", "-snapshot"}, false},
                        {{"app", "-mock", "YES", "-snapshot", "inbox"}, true}};
    for (const Row& row : rows)
        EXPECT_EQ(AppDefaults::isHeadless(row.arguments), row.headless) << row.arguments.size();
    EXPECT_TRUE(AppDefaults::settingsPath().endsWith(QStringLiteral("/settings.ini")));
}

TEST(AppStart, AHeadlessRunsSettingsFileIsNamedByItsInstanceInsideTheConfigFolder)
{
    struct Row {
        std::vector<std::string> arguments;
        const char* file;
        bool keeps;
    };
    const Row rows[] = {{{"app", "-snapshot", "out"}, "/headless.812.ini", false},
                        {{"app", "-instance", "a", "-instance", "b"}, "/headless.a.ini", false},
                        {{"app", "-instance", "run_2-x", "-keep", "TRUE"}, "/headless.run_2-x.ini", true},
                        {{"app", "-instance", "../../settings", "-keep", "no"}, "/headless.812.ini", false},
                        {{"app", "-instance", "/tmp/elsewhere", "-keep", "1"}, "/headless.812.ini", true},
                        {{"app", "-instance", "a.b"}, "/headless.812.ini", false},
                        {{"app", "-instance"}, "/headless.812.ini", false}};
    const QString folder = QFileInfo(AppDefaults::settingsPath()).path();
    for (const Row& row : rows) {
        const QString path = AppDefaults::headlessSettingsPath(row.arguments, 812);
        EXPECT_EQ(QFileInfo(path).path(), folder) << path.toStdString();
        EXPECT_TRUE(path.endsWith(QLatin1String(row.file))) << path.toStdString();
        EXPECT_EQ(AppDefaults::keepsHeadlessSettings(row.arguments), row.keeps) << path.toStdString();
    }
}

TEST(AppStart, TheStoredWidthGoesToTheFirstVisibleWindow)
{
    EXPECT_FALSE(AppDefaults::restoreWidth(1300)) << "no window is visible yet";
    QWidget hidden;
    hidden.resize(500, 400);
    QWidget shown;
    shown.setGeometry(40, 60, 900, 700);
    shown.show();
    const QPoint origin = shown.pos();
    ASSERT_TRUE(AppDefaults::restoreWidth(1300));
    EXPECT_EQ(shown.width(), 1300);
    EXPECT_EQ(shown.height(), 700);
    EXPECT_EQ(shown.pos(), origin);
    EXPECT_EQ(hidden.width(), 500);
}

// Writes one setting into a settings file of the app.
void store(const QString& file, const QString& key, const QString& value)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile settings(file);
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral("[General]\n%1=%2\n").arg(key, value).toUtf8());
}

TEST(AppStart, AHeadlessLaunchReadsItsOwnSettingsAndTracesTheLauncherIcon)
{
    QTemporaryDir folder;
    const QString config = QDir(folder.path()).filePath(QStringLiteral("config"));
    const QDir settings(QDir(config).filePath(QStringLiteral("Tarvo/TarvoZezuzoz")));
    const QString trace = QDir(folder.path()).filePath(QStringLiteral("trace/not/made/yet"));
    const QString personsTrace = QDir(folder.path()).filePath(QStringLiteral("persons-trace"));
    store(settings.filePath(QStringLiteral("headless.dock.ini")), QStringLiteral("dockTrace"), trace);
    store(settings.filePath(QStringLiteral("settings.ini")), QStringLiteral("dockTrace"), personsTrace);
    QProcess app;
    // The run's pictures go to "board" in its working folder.
    shelltest::prepareHeadlessLaunch(app, folder.path());
    app.start(QStringLiteral(TARVO_APP_PROGRAM),
              {QStringLiteral("-snapshot"), QStringLiteral("board"), QStringLiteral("-mock"), QStringLiteral("YES"),
               QStringLiteral("-instance"), QStringLiteral("dock"), QStringLiteral("-keep"), QStringLiteral("yes"), QStringLiteral("-timeout"),
               QStringLiteral("600"), QStringLiteral("-actions"), QStringLiteral("wait:600")});
    ASSERT_TRUE(app.waitForStarted(10000));
    const QString log = QDir(trace).filePath(QStringLiteral("dock.log"));
    // The snapshot is written before its line: the run is stopped once the line is in the log too.
    const auto logged = [&] {
        QFile lines(log);
        return lines.open(QIODevice::ReadOnly) && QString::fromUtf8(lines.readAll()).contains(QStringLiteral("dock-001.png tarvo"));
    };
    const bool traced = QTest::qWaitFor([&] { return QFile::exists(QDir(trace).filePath(QStringLiteral("dock-001.png"))) && logged(); }, 30000);
    app.kill();
    app.waitForFinished(10000);
    ASSERT_TRUE(traced) << app.readAllStandardError().toStdString();
    QFile lines(log);
    ASSERT_TRUE(lines.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(lines.readAll()).contains(QStringLiteral("dock-001.png tarvo")));
    EXPECT_FALSE(QFile::exists(personsTrace)) << "the person's settings are not the headless run's";
}

} // namespace
