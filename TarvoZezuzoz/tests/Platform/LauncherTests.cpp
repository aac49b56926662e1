#include <TarvoZezuzoz/Platform/DockIcon.h>
#include <TarvoZezuzoz/Platform/LauncherBadge.h>
#include <TarvoZezuzoz/Platform/TarvoIcon.h>
#include <TarvoZezuzoz/tests/Live/EventLoopWait.h>
#include <TarvoZezuzoz/tests/Support/PrivateSessionBus.h>
#include <TarvoZezuzoz/tests/Support/RequiredPrograms.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QApplication>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct LabelRow {
    int count;
    std::optional<QString> label;
};

TEST(LauncherBadge, LabelsCapAtNinetyNine)
{
    for (const LabelRow& row : {LabelRow{-3, std::nullopt}, LabelRow{0, std::nullopt}, LabelRow{1, QStringLiteral("1")},
             LabelRow{99, QStringLiteral("99")}, LabelRow{100, QStringLiteral("99+")}, LabelRow{250, QStringLiteral("99+")}})
        EXPECT_EQ(LauncherBadge::label(row.count), row.label) << row.count;
}

struct CountRow {
    const char* name;
    int inbox;
    int hands;
    bool signedIn;
    bool enabled;
    int expected;
};

TEST(LauncherBadge, CountsOnlyWhileSignedInWithTheBadgeOn)
{
    for (const CountRow& row : {CountRow{"both", 2, 1, true, true, 3}, CountRow{"signed out", 2, 1, false, true, 0},
             CountRow{"badge off", 2, 1, true, false, 0}, CountRow{"nothing waiting", 0, 0, true, true, 0}})
        EXPECT_EQ(LauncherBadge::count(row.inbox, row.hands, row.signedIn, row.enabled), row.expected) << row.name;
}

struct SettingRow {
    std::optional<std::string> stored;
    bool enabled;
};

TEST(LauncherSettings, OnUnlessStoredAsFalse)
{
    for (const SettingRow& row : {SettingRow{std::nullopt, true}, SettingRow{"true", true}, SettingRow{"false", false},
             SettingRow{"maybe", true}}) {
        MemoryUserDefaults defaults;
        if (row.stored) {
            defaults.setData(LauncherBadge::enabledKey, *row.stored);
            defaults.setData(DockIcon::enabledKey, *row.stored);
        }
        EXPECT_EQ(LauncherBadge::isEnabled(defaults), row.enabled) << row.stored.value_or("(missing)");
        EXPECT_EQ(DockIcon::isEnabled(defaults), row.enabled) << row.stored.value_or("(missing)");
    }
}

QStringList logLines(const QString& folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("dock.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A trace folder whose parents do not exist yet, and a clock that says the same time every time.
class Traced : public ::testing::Test {
protected:
    void SetUp() override { defaults.setData(DockTrace::folderKey, traceFolder.toStdString()); }

    QTemporaryDir root;
    QString traceFolder = root.filePath(QStringLiteral("not/yet/there"));
    MemoryUserDefaults defaults;
    DockTrace::WallClock fixedTime = [] { return 1'700'000'000.5; };
};

TEST_F(Traced, OnlyChangesOfTheLabelAreTraced)
{
    LauncherBadge badge({QDBusConnection(QString()), defaults, true, QIcon(), fixedTime});
    badge.apply(0);
    badge.apply(3);
    badge.apply(3);
    badge.apply(250);
    badge.apply(120);
    EXPECT_EQ(logLines(traceFolder), (QStringList{QStringLiteral("1700000000.500 badge none"),
                                          QStringLiteral("1700000000.500 badge 3"), QStringLiteral("1700000000.500 badge 99+")}));
    EXPECT_EQ(badge.shown(), std::optional<std::optional<QString>>(QStringLiteral("99+")));
}

TEST_F(Traced, TheSameFactoryIconIsComposedOnceAndSnapshotEveryTime)
{
    int shown = 0;
    DockIcon dock({defaults, false, [&shown](const QIcon&) { ++shown; }, fixedTime});
    QImage factoryIcon(64, 48, QImage::Format_ARGB32_Premultiplied);
    factoryIcon.fill(QColor(0x2F, 0x6F, 0xEB));
    dock.apply(factoryIcon, true);
    dock.apply(factoryIcon, true);
    dock.apply(factoryIcon, false);
    dock.apply(std::nullopt, true);
    EXPECT_EQ(dock.composed(), 1);
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(logLines(traceFolder),
        (QStringList{QStringLiteral("1700000000.500 dock-001.png zezuzoz"), QStringLiteral("1700000000.500 dock-002.png zezuzoz"),
            QStringLiteral("1700000000.500 dock-003.png tarvo"), QStringLiteral("1700000000.500 dock-004.png tarvo")}));
    for (const char* name : {"dock-001.png", "dock-004.png"})
        EXPECT_EQ(QImage(QDir(traceFolder).filePath(QLatin1String(name))).size(), QSize(1024, 1024)) << name;
}

TEST_F(Traced, HeadlessRunsTraceButTouchNothing)
{
    int shown = 0;
    DockIcon dock({defaults, true, [&shown](const QIcon&) { ++shown; }, fixedTime});
    dock.apply(std::nullopt, true);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(logLines(traceFolder).size(), 1);
}

TEST(DockIcon, AFactoryIconFillsTheRoundedSquareAndTheCornersStayClear)
{
    QImage stripes(300, 100, QImage::Format_ARGB32_Premultiplied);
    stripes.fill(QColor(0x14, 0xA8, 0x66));
    const QImage composed = TarvoIcon::dockImage(stripes);
    EXPECT_EQ(composed.size(), QSize(1024, 1024));
    EXPECT_EQ(QColor(composed.pixel(512, 512)).rgb(), QColor(0x14, 0xA8, 0x66).rgb());
    EXPECT_EQ(qAlpha(composed.pixel(0, 0)), 0);
    EXPECT_EQ(QColor(composed.pixel(TarvoIcon::inset + 2, 512)).rgb(), QColor(0x14, 0xA8, 0x66).rgb());
    EXPECT_TRUE(composed.save(renderPath(QStringLiteral("dock-factory-icon"))));
    EXPECT_TRUE(TarvoIcon::dockImage().save(renderPath(QStringLiteral("dock-app-mark"))));
    EXPECT_TRUE(LauncherBadge::badged(QIcon(QPixmap::fromImage(TarvoIcon::dockImage())), QStringLiteral("99+"))
                    .pixmap(256, 256)
                    .save(renderPath(QStringLiteral("window-icon-badge"))));
}

TEST(LauncherBadge, TheBadgeIsDrawnOnTheWindowIcon)
{
    MemoryUserDefaults defaults;
    const QIcon base(QPixmap::fromImage(TarvoIcon::dockImage()));
    LauncherBadge badge({QDBusConnection(QString()), defaults, false, base, {}});
    badge.apply(7);
    const QImage withBadge = QApplication::windowIcon().pixmap(256, 256).toImage();
    // The top-right corner holds the red badge, where the plain icon is clear.
    EXPECT_EQ(qAlpha(base.pixmap(256, 256).toImage().pixel(250, 20)), 0);
    EXPECT_EQ(QColor(withBadge.pixel(250, 55)).red(), 0xE5);
    badge.apply(0);
    EXPECT_EQ(qAlpha(QApplication::windowIcon().pixmap(256, 256).toImage().pixel(250, 20)), 0);
}

// Listens on the test's bus for the launcher's count.
class LauncherListener final : public QObject {
    Q_OBJECT

public:
    struct Update {
        QString app;
        qint64 count = 0;
        bool visible = false;
    };
    std::vector<Update> updates;

public slots:
    void update(const QString& app, const QVariantMap& properties)
    {
        updates.push_back({app, properties.value(QStringLiteral("count")).toLongLong(),
                           properties.value(QStringLiteral("count-visible")).toBool()});
    }
};

class LauncherOnBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        TARVO_REQUIRE_PROGRAMS(PrivateSessionBus::available(), "dbus-daemon (Debian package dbus)");
        ASSERT_FALSE(bus.address().isEmpty()) << "the private session bus did not start";
        app = bus.connect(QStringLiteral("app"));
        dock = bus.connect(QStringLiteral("dock"));
        ASSERT_TRUE(dock.connect(QString(), QString::fromLatin1(LauncherBadge::entryPath),
                                 QString::fromLatin1(LauncherBadge::entryInterface), QStringLiteral("Update"), &listener,
                                 SLOT(update(QString,QVariantMap))));
    }

    PrivateSessionBus bus;
    QDBusConnection app{QString()};
    QDBusConnection dock{QString()};
    LauncherListener listener;
    MemoryUserDefaults defaults;
};

TEST_F(LauncherOnBus, TheCountReachesTheLauncherOncePerChange)
{
    LauncherBadge badge({app, defaults, false, QIcon(), {}});
    badge.apply(3);
    badge.apply(3);
    badge.apply(120);
    badge.apply(0);
    ASSERT_TRUE(waitUntil([&] { return listener.updates.size() >= 3; }));
    // The next change proves nothing else was on its way before it.
    badge.apply(1);
    ASSERT_TRUE(waitUntil([&] { return listener.updates.size() >= 4; }));
    ASSERT_EQ(listener.updates.size(), 4u);
    EXPECT_EQ(listener.updates[0].app, QLatin1String(LauncherBadge::desktopEntryUri));
    EXPECT_EQ(listener.updates[0].count, 3);
    EXPECT_TRUE(listener.updates[0].visible);
    EXPECT_EQ(listener.updates[1].count, 120);
    EXPECT_EQ(listener.updates[2].count, 0);
    EXPECT_FALSE(listener.updates[2].visible);
    EXPECT_EQ(listener.updates[3].count, 1);
}

TEST_F(LauncherOnBus, AHeadlessRunSendsNothing)
{
    LauncherBadge headless({app, defaults, true, QIcon(), {}});
    headless.apply(5);
    LauncherBadge shown({app, defaults, false, QIcon(), {}});
    shown.apply(6);
    ASSERT_TRUE(waitUntil([&] { return !listener.updates.empty(); }));
    EXPECT_EQ(listener.updates.front().count, 6);
}

} // namespace

#include "LauncherTests.moc"
