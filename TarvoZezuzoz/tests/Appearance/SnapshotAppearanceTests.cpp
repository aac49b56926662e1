// A headless picture taken in an appearance shows the screen as that appearance draws it: no toast
// of the snapshot's own switch over the page, and a window of its own on that scheme's background.

#include <TarvoZezuzoz/tests/Appearance/AppearanceFixture.h>

#include <TarvoZezuzoz/App/Snapshotter.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace appearancetest {
namespace {

class SnapshotAppearance : public AppearanceFixture {
protected:
    // Runs a snapshot in `folder` with these launch arguments over an app opened in light; true
    // once it ended with status 0.
    bool snapshot(const QTemporaryDir& folder, std::vector<std::string> arguments)
    {
        arguments.insert(arguments.end(), {"-snapshot", folder.path().toStdString(), "-settle", "0"});
        openApp(Appearance::light, {1600, 1000}, std::move(arguments));
        std::optional<int> status;
        Snapshotter snapshotter({state(), client(), window(), windows(), appDefaults(), QString(), true,
                                 [&status](int code) { status = code; }});
        snapshotter.run();
        const bool ended = ::waitUntil([&] { return status.has_value(); }, 30s);
        EXPECT_TRUE(snapshotter.errors().isEmpty()) << snapshotter.errors().join(QStringLiteral("; ")).toStdString();
        return ended && *status == 0;
    }
};

TEST_F(SnapshotAppearance, ThePictureShowsNoToastOfItsOwnSwitch)
{
    for (const char* appearance : {"dark", "both"}) {
        SCOPED_TRACE(appearance);
        QTemporaryDir folder;
        ASSERT_TRUE(snapshot(folder, {"-appearance", appearance}));
        EXPECT_FALSE(state().toast().has_value()) << state().toast()->text;
    }
}

TEST_F(SnapshotAppearance, AWindowOfItsOwnIsOnTheBackgroundOfThePicturesScheme)
{
    QTemporaryDir folder;
    ASSERT_TRUE(snapshot(folder, {"-appearance", "dark", "-window", "riskpolicy", "-name", "policy"}));
    const QImage picture(QDir(folder.path()).filePath(QStringLiteral("policy.png")));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixelColor(1, 1), Theme::raised.in(Scheme::dark));
}

} // namespace
} // namespace appearancetest
