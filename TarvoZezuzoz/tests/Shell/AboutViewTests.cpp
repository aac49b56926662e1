// The About window: the mark, the name and version, and the check for updates, which opens the
// product's site without an update demo and plays the demo's check with one. Renders go to PNG files.

#include "ShellFixture.h"

#include <TarvoZezuzoz/Components/TarvoMark.h>
#include <TarvoZezuzoz/Views/Shell/AboutView.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>

namespace {

using namespace shelltest;

class AboutViewTest : public ShellFixture {
protected:
    AboutViewTest() { qunsetenv("TARVO_UPDATE_DEMO"); }
    void TearDown() override
    {
        ShellFixture::TearDown();
        qunsetenv("TARVO_UPDATE_DEMO");
    }

    AboutWindow& about()
    {
        appWindows();
        emit commands().aboutRequested();
        QCoreApplication::processEvents();
        AboutWindow* shown = appWindows().about();
        if (!shown)
            throw std::runtime_error("the About window did not open");
        return *shown;
    }

    template <class T = QWidget>
    T* part(const char* name)
    {
        return about().findChild<T*>(QString::fromLatin1(name));
    }
};

TEST_F(AboutViewTest, ShowsTheMarkNameAndVersion)
{
    AboutWindow& window = about();
    ASSERT_NE(part<TarvoMark>("about.mark"), nullptr);
    EXPECT_EQ(part<TarvoMark>("about.mark")->size(), QSize(AboutView::markSide, AboutView::markSide));
    EXPECT_EQ(part<QLabel>("about.name")->text(), QStringLiteral("Tarvo Zezuzoz"));
    EXPECT_EQ(part<QLabel>("about.version")->text(), QStringLiteral("Version ") + QString::fromStdString(Updater::version()));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("About Tarvo Zezuzoz"));
    EXPECT_GE(window.width(), AboutView::width);
    EXPECT_GT(window.height(), AboutView::markSide + 100);
    EXPECT_FALSE(part("about.updateStatus")->isVisible()) << "nothing to tell before a check";
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("about-window"), [this] {
        auto view = std::make_unique<AboutView>(commands());
        return std::unique_ptr<QWidget>(std::move(view));
    }));
}

TEST_F(AboutViewTest, CheckForUpdatesOpensTheSiteWithoutADemo)
{
    auto* check = part<QAbstractButton>("about.checkForUpdates");
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isEnabled());
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QString::fromLatin1(ShellCommands::helpAddress))});
}

TEST_F(AboutViewTest, CheckForUpdatesPlaysTheDemoCheck)
{
    qputenv("TARVO_UPDATE_DEMO", "uptodate");
    auto* check = part<QAbstractButton>("about.checkForUpdates");
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(check->isEnabled());
    QTest::mouseClick(check, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(check->isEnabled()) << "one check at a time";
    EXPECT_EQ(part<QLabel>("about.updateStatus")->text(), QStringLiteral("Checking…"));
    EXPECT_TRUE(part("about.updateStatus")->isVisible());
}

} // namespace
