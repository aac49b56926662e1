#include <TarvoZezuzoz/Platform/Appearance.h>
#include <TarvoZezuzoz/Platform/DesktopScheme.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Platform/ThemeSwitcher.h>
#include <TarvoZezuzoz/tests/Live/EventLoopWait.h>
#include <TarvoZezuzoz/tests/Support/PrivateSessionBus.h>
#include <TarvoZezuzoz/tests/Support/RequiredPrograms.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>

#include <vector>

#include <gtest/gtest.h>

namespace {

struct PairRow {
    const char* name;
    ThemeColor color;
    QColor light;
    QColor dark;
};

QColor rgb(int red, int green, int blue, double alpha = 1)
{
    return QColor::fromRgbF(float(red / 255.0), float(green / 255.0), float(blue / 255.0), float(alpha));
}

void PrintTo(const PairRow& row, std::ostream* out)
{
    *out << row.name;
}

class ThemePairs : public ::testing::TestWithParam<PairRow> {};

TEST_P(ThemePairs, EachSchemeDrawsItsOwnMember)
{
    const PairRow& row = GetParam();
    EXPECT_EQ(row.color.in(Scheme::light).rgba64(), row.light.rgba64());
    EXPECT_EQ(row.color.in(Scheme::dark).rgba64(), row.dark.rgba64());
}

INSTANTIATE_TEST_SUITE_P(Palette, ThemePairs,
    ::testing::Values(PairRow{"editorBG", Theme::editorBG, rgb(0xFD, 0xFC, 0xFB), rgb(0x18, 0x16, 0x1C)},
        PairRow{"text", Theme::text, rgb(0x1D, 0x20, 0x25), rgb(0xE4, 0xE6, 0xEA)},
        PairRow{"accent", Theme::accent, rgb(0xD2, 0x4E, 0x26), rgb(0xFF, 0x7A, 0x48)},
        PairRow{"onAccent", Theme::onAccent, rgb(255, 255, 255), rgb(0, 0, 0, 0.75)},
        PairRow{"border", Theme::border, rgb(0, 0, 0, 0.07), rgb(255, 255, 255, 0.06)},
        PairRow{"slabShadow", Theme::slabShadow, rgb(0, 0, 0, 0.08), rgb(0, 0, 0, 0.35)},
        PairRow{"card", Theme::card, rgb(255, 255, 255, 0.7), rgb(255, 255, 255, 0.07)},
        PairRow{"tooltipBG", Theme::tooltipBG, rgb(0x1D, 0x20, 0x25), rgb(0xF2, 0xF3, 0xF5)},
        PairRow{"State.awaitingApproval", Theme::State::awaitingApproval, rgb(0xC2, 0x7C, 0x0E), rgb(0xE9, 0xB0, 0x4A)},
        PairRow{"State.pendingMerge", Theme::State::pendingMerge, rgb(0x5E, 0x9A, 0x1E), rgb(0x9B, 0xCF, 0x5A)},
        PairRow{"Syntax.comment", Theme::Syntax::comment, rgb(0x7A, 0x80, 0x8A), rgb(0x6E, 0x74, 0x80)},
        PairRow{"top byte ignored", ThemeColor::hex(0xFF1D2025, 0x7FE4E6EA), rgb(0x1D, 0x20, 0x25),
            rgb(0xE4, 0xE6, 0xEA)}));

TEST(Theme, EveryTaskStateDrawsTheViewModelsPair)
{
    for (const TaskState state : allTaskStates)
        EXPECT_EQ(Theme::State::of(state), ThemeColor::of(color(state))) << label(state);
    EXPECT_EQ(Theme::State::of(TaskState::merged), Theme::State::merged);
}

TEST(Theme, TagAndAttributeKeepThePairsOfKeywordAndFunction)
{
    EXPECT_EQ(Theme::Syntax::tag, Theme::Syntax::keyword);
    EXPECT_EQ(Theme::Syntax::attribute, Theme::Syntax::function);
}

// Asked again after the other scheme's, a palette is still its own scheme's.
TEST(Theme, ASchemesPaletteReadsBackAsThatScheme)
{
    for (const Scheme scheme : {Scheme::light, Scheme::dark, Scheme::light, Scheme::dark}) {
        const QPalette palette = Theme::palette(scheme);
        EXPECT_EQ(schemeOf(palette), scheme);
        EXPECT_EQ(palette.color(QPalette::WindowText), Theme::text.in(scheme));
    }
}

TEST(Theme, UIFontIsThirteenPixels)
{
    EXPECT_EQ(Theme::uiFont().pixelSize(), 13);
}

struct RawRow {
    const char* text;
    std::optional<Appearance> expected;
};

class AppearanceRaw : public ::testing::TestWithParam<RawRow> {};

TEST_P(AppearanceRaw, OnlyTheThreeExactRawValuesRead)
{
    EXPECT_EQ(appearanceFromRaw(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, AppearanceRaw,
    ::testing::Values(RawRow{"system", Appearance::system}, RawRow{"light", Appearance::light},
        RawRow{"dark", Appearance::dark}, RawRow{"Dark", std::nullopt}, RawRow{"LIGHT", std::nullopt},
        RawRow{"", std::nullopt}, RawRow{"dark ", std::nullopt}, RawRow{"both", std::nullopt}));

TEST(Appearance, RawValuesRoundTrip)
{
    for (const Appearance appearance : allAppearances)
        EXPECT_EQ(appearanceFromRaw(rawValue(appearance)), appearance);
}

TEST(Appearance, ThreeStepsReturnToTheStart)
{
    EXPECT_EQ(nextAppearance(Appearance::system), Appearance::light);
    EXPECT_EQ(nextAppearance(Appearance::light), Appearance::dark);
    EXPECT_EQ(nextAppearance(Appearance::dark), Appearance::system);
}

TEST(AppearanceSetting, AMissingOrUnknownStoredTextReadsAsSystem)
{
    MemoryUserDefaults defaults;
    AppearanceSetting setting(defaults);
    EXPECT_EQ(setting.value(), Appearance::system);
    defaults.setData(AppearanceSetting::key, "Dark");
    EXPECT_EQ(setting.value(), Appearance::system);
    defaults.setData(AppearanceSetting::key, "dark");
    EXPECT_EQ(setting.value(), Appearance::dark);
}

TEST(AppearanceSetting, StoresTheRawValueAndTellsOnlyChanges)
{
    MemoryUserDefaults defaults;
    AppearanceSetting setting(defaults);
    QSignalSpy changed(&setting, &AppearanceSetting::changed);
    setting.set(Appearance::light);
    setting.set(Appearance::light);
    EXPECT_EQ(defaults.data(AppearanceSetting::key), std::optional<std::string>("light"));
    EXPECT_EQ(changed.count(), 1);
}

struct ResolveRow {
    const char* name;
    Appearance appearance;
    std::optional<Scheme> desktop;
    Scheme platform;
    Scheme expected;
};

void PrintTo(const ResolveRow& row, std::ostream* out)
{
    *out << row.name;
}

class SchemeResolution : public ::testing::TestWithParam<ResolveRow> {};

TEST_P(SchemeResolution, PinnedChoiceThenDesktopThenPalette)
{
    const ResolveRow& row = GetParam();
    EXPECT_EQ(ThemeSwitcher::resolve(row.appearance, row.desktop, row.platform), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, SchemeResolution,
    ::testing::Values(ResolveRow{"dark pinned on a light desktop", Appearance::dark, Scheme::light, Scheme::light, Scheme::dark},
        ResolveRow{"light pinned on a dark desktop", Appearance::light, Scheme::dark, Scheme::dark, Scheme::light},
        ResolveRow{"system follows the desktop", Appearance::system, Scheme::dark, Scheme::light, Scheme::dark},
        ResolveRow{"system without a desktop preference follows the palette", Appearance::system, std::nullopt,
            Scheme::dark, Scheme::dark}));

// Sets a light palette back after each test, so that tests see the same application.
class ThemeSwitching : public ::testing::Test {
protected:
    void TearDown() override { QApplication::setPalette(Theme::palette(Scheme::light)); }
    MemoryUserDefaults defaults;
    AppearanceSetting setting{defaults};
};

TEST_F(ThemeSwitching, AChangedChoiceRepaintsEveryWidgetInTheNewScheme)
{
    QApplication::setPalette(Theme::palette(Scheme::light));
    ThemeSwitcher switcher(setting, nullptr);
    QLabel label;
    EXPECT_EQ(Theme::text.in(label), Theme::text.in(Scheme::light));
    QSignalSpy switched(&switcher, &ThemeSwitcher::schemeChanged);

    setting.set(Appearance::dark);
    EXPECT_EQ(switcher.scheme(), Scheme::dark);
    ASSERT_TRUE(waitUntil([&] { return Theme::text.in(label) == Theme::text.in(Scheme::dark); }));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), Theme::editorBG.in(Scheme::dark));

    // Back to the system's choice: without a desktop preference, the palette the app started with.
    setting.set(Appearance::system);
    EXPECT_EQ(switcher.scheme(), Scheme::light);
    ASSERT_TRUE(waitUntil([&] { return Theme::text.in(label) == Theme::text.in(Scheme::light); }));
    EXPECT_EQ(switched.count(), 2);
}

struct DisabledRow {
    const char* name;
    // Whether the widget cannot act already when its colour is set, or only after.
    bool disabledFirst;
    Scheme from;
};

// A widget that cannot act draws its text in the disabled colour of the scheme it is shown in,
// whatever colour it has when it can act: after a switch as when it was made in that scheme.
TEST_F(ThemeSwitching, AWidgetThatCannotActTakesTheNewSchemesDisabledText)
{
    const std::vector<DisabledRow> rows{{"disabled, then coloured, light to dark", true, Scheme::light},
                                        {"coloured, then disabled, light to dark", false, Scheme::light},
                                        {"disabled, then coloured, dark to light", true, Scheme::dark},
                                        {"coloured, then disabled, dark to light", false, Scheme::dark}};
    for (const DisabledRow& row : rows) {
        SCOPED_TRACE(row.name);
        setting.set(row.from == Scheme::dark ? Appearance::dark : Appearance::light);
        ThemeSwitcher switcher(setting, nullptr);
        QWidget section;
        auto* label = new QLabel(QStringLiteral("Channel"), &section);
        if (row.disabledFirst)
            section.setEnabled(false);
        Theme::setColors(*label, {{QPalette::WindowText, Theme::textMuted}});
        section.setEnabled(false);
        const Scheme to = row.from == Scheme::dark ? Scheme::light : Scheme::dark;

        setting.set(to == Scheme::dark ? Appearance::dark : Appearance::light);
        ASSERT_TRUE(waitUntil([&] { return label->palette().color(QPalette::Active, QPalette::WindowText) == Theme::textMuted.in(to); }));
        EXPECT_EQ(label->palette().color(QPalette::Disabled, QPalette::WindowText), Theme::textFaint.in(to));
        section.setEnabled(true);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), Theme::textMuted.in(to));
    }
}

TEST_F(ThemeSwitching, AStoredChoiceAppliesAtStart)
{
    setting.set(Appearance::dark);
    ThemeSwitcher switcher(setting, nullptr);
    EXPECT_EQ(schemeOf(QApplication::palette()), Scheme::dark);
}

// The desktop's settings portal as the test's bus serves it.
class FakeSettingsPortal final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    uint colorScheme = 0;
    bool animations = true;

    // Stores the value and tells the bus, as the portal does when the desktop's choice changes.
    void change(QDBusConnection& bus, uint value)
    {
        colorScheme = value;
        announce(bus, QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), QVariant::fromValue(value));
    }

    void changeAnimations(QDBusConnection& bus, bool on)
    {
        animations = on;
        announce(bus, QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), QVariant(on));
    }

public slots:
    QDBusVariant Read(const QString& nameSpace, const QString& key)
    {
        if (nameSpace == QLatin1String("org.gnome.desktop.interface") && key == QLatin1String("enable-animations"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(animations))));
        if (nameSpace != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(0u))));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(colorScheme))));
    }

private:
    static void announce(QDBusConnection& bus, const QString& nameSpace, const QString& key, const QVariant& value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
        signal << nameSpace << key << QVariant::fromValue(QDBusVariant(value));
        bus.send(signal);
    }
};

class DesktopSchemeOnBus : public ThemeSwitching {
protected:
    void SetUp() override
    {
        TARVO_REQUIRE_PROGRAMS(PrivateSessionBus::available(), "dbus-daemon (Debian package dbus)");
        ASSERT_FALSE(bus.address().isEmpty()) << "the private session bus did not start";
        portalSide = bus.connect(QStringLiteral("portal"));
        appSide = bus.connect(QStringLiteral("app"));
        ASSERT_TRUE(portalSide.isConnected() && appSide.isConnected());
    }

    void servePortal()
    {
        ASSERT_TRUE(portalSide.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                              QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(portalSide.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    PrivateSessionBus bus;
    QDBusConnection portalSide{QString()};
    QDBusConnection appSide{QString()};
    FakeSettingsPortal portal;
};

TEST_F(DesktopSchemeOnBus, SystemChoiceFollowsTheDesktopWhileTheAppRuns)
{
    portal.colorScheme = 1;
    servePortal();
    QApplication::setPalette(Theme::palette(Scheme::light));
    DesktopScheme desktop(appSide);
    ThemeSwitcher switcher(setting, &desktop);
    ASSERT_TRUE(waitUntil([&] { return switcher.scheme() == Scheme::dark; })) << "the portal's dark preference was not read";

    portal.change(portalSide, 2);
    ASSERT_TRUE(waitUntil([&] { return switcher.scheme() == Scheme::light; })) << "the change to light was not followed";
    EXPECT_EQ(desktop.preference(), Scheme::light);

    // No preference: the palette the app started with decides.
    portal.change(portalSide, 0);
    ASSERT_TRUE(waitUntil([&] { return !desktop.preference().has_value(); }));
    EXPECT_EQ(switcher.scheme(), Scheme::light);
}

TEST_F(DesktopSchemeOnBus, APinnedChoiceIgnoresTheDesktop)
{
    portal.colorScheme = 1;
    servePortal();
    setting.set(Appearance::light);
    DesktopScheme desktop(appSide);
    ThemeSwitcher switcher(setting, &desktop);
    ASSERT_TRUE(waitUntil([&] { return desktop.preference() == Scheme::dark; }));
    EXPECT_EQ(switcher.scheme(), Scheme::light);
}

TEST_F(DesktopSchemeOnBus, AnimationsSwitchedOffOnTheDesktopReduceMotion)
{
    portal.animations = false;
    servePortal();
    DesktopScheme desktop(appSide);
    ASSERT_TRUE(waitUntil([&] { return desktop.reducesMotion(); })) << "the desktop's animation setting was not read";
    portal.changeAnimations(portalSide, true);
    ASSERT_TRUE(waitUntil([&] { return !desktop.reducesMotion(); })) << "animations switched back on were not followed";
}

TEST_F(DesktopSchemeOnBus, WithoutAPortalThereIsNoPreference)
{
    DesktopScheme desktop(appSide);
    // The call to a missing service is answered with an error; the preference stays none.
    QDBusMessage ping = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    EXPECT_EQ(appSide.call(ping).type(), QDBusMessage::ReplyMessage);
    QCoreApplication::processEvents();
    EXPECT_FALSE(desktop.preference().has_value());
}

struct PortalValueRow {
    QVariant value;
    std::optional<Scheme> expected;
};

TEST(DesktopScheme, PortalValuesMapToSchemes)
{
    const std::vector<PortalValueRow> rows{{QVariant::fromValue(1u), Scheme::dark},
        {QVariant::fromValue(2u), Scheme::light}, {QVariant::fromValue(0u), std::nullopt},
        {QVariant::fromValue(7u), std::nullopt}, {QVariant(QStringLiteral("dark")), std::nullopt},
        {QVariant::fromValue(QDBusVariant(QVariant::fromValue(1u))), Scheme::dark}};
    for (const PortalValueRow& row : rows)
        EXPECT_EQ(DesktopScheme::fromPortalValue(row.value), row.expected) << row.value.toString().toStdString();
}

struct MotionValueRow {
    QVariant value;
    bool reduces;
};

TEST(DesktopScheme, OnlyAStatedFalseReducesMotion)
{
    const std::vector<MotionValueRow> rows{{QVariant(false), true}, {QVariant(true), false},
        {QVariant::fromValue(QDBusVariant(QVariant(false))), true}, {QVariant::fromValue(0u), false},
        {QVariant(QStringLiteral("false")), false}, {QVariant(), false}};
    for (const MotionValueRow& row : rows)
        EXPECT_EQ(DesktopScheme::reducesMotionFromPortalValue(row.value), row.reduces) << row.value.toString().toStdString();
}

} // namespace

#include "ThemeTests.moc"

namespace {

// How far the pixels of a rectangle of the image stray from the background's grey, at most.
int contrast(const QImage& image, const QRect& area, int background)
{
    int most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            most = std::max(most, std::abs(qGray(image.pixel(x, y)) - background));
    return most;
}

// In either scheme a disabled menu item is drawn clearly fainter than an enabled one: the shades
// styles etch disabled text with come from the scheme, not from the light palette.
TEST(Theme, DisabledMenuItemsAreFainterInBothSchemes)
{
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        SCOPED_TRACE(scheme == Scheme::dark ? "dark" : "light");
        const QPalette palette = Theme::palette(scheme);
        if (scheme == Scheme::dark)
            for (const QPalette::ColorRole role : {QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow})
                EXPECT_LT(palette.color(QPalette::Disabled, role).lightness(), 110) << int(role);
        QMenu menu;
        menu.setPalette(palette);
        QAction* enabled = menu.addAction(QStringLiteral("Enabled Item"));
        QAction* disabled = menu.addAction(QStringLiteral("Disabled Item"));
        disabled->setEnabled(false);
        menu.ensurePolished();
        menu.adjustSize();
        const QImage image = menu.grab().toImage();
        const int background = qGray(image.pixel(menu.actionGeometry(enabled).topLeft() + QPoint(1, 1)));
        const int shown = contrast(image, menu.actionGeometry(enabled), background);
        const int faded = contrast(image, menu.actionGeometry(disabled), background);
        EXPECT_LT(faded * 10, shown * 7) << "disabled " << faded << " against enabled " << shown;
    }
}

} // namespace
