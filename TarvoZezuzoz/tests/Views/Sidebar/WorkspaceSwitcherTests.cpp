// The factory switcher at the top of the sidebar and the factory menu it opens: the name shown,
// the menu's items and what choosing them does, against two fake factories over real sockets, and
// the factory icon's monogram and image.

#include <TarvoZezuzoz/Views/Shared/ZezuzozIconView.h>
#include <TarvoZezuzoz/Views/Sidebar/WorkspaceSwitcher.h>
#include <TarvoZezuzoz/Views/Sidebar/ZezuzozMenu.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/tests/Views/Rail/ZezuzozRailFixture.h>
#include <TarvoZezuzoz/State/Sheets.h>

#include <QPainter>

namespace switchertest {
namespace {

using namespace railtest;

class WorkspaceSwitcherTest : public TwoFactories {
protected:
    WorkspaceSwitcher& switcher()
    {
        settle();
        auto* shown = find<WorkspaceSwitcher>(QStringLiteral("WorkspaceSwitcher"));
        if (!shown)
            throw std::runtime_error("no switcher");
        return *shown;
    }

    ZezuzozMenu& openMenu()
    {
        QTest::mouseClick(&switcher(), Qt::LeftButton);
        if (!switcher().menu())
            throw std::runtime_error("the menu did not open");
        return *switcher().menu();
    }

    static QStringList titles(const QMenu& menu)
    {
        QStringList shown;
        for (const QAction* action : menu.actions())
            shown << (action->isSeparator() ? QStringLiteral("---") : action->text());
        return shown;
    }
};

TEST_F(WorkspaceSwitcherTest, SignedOutWithNothingSavedTheMenuOnlyAddsAFactory)
{
    window({1400, 900});
    EXPECT_EQ(switcher().text(), QStringLiteral("Studio Workspace"));
    EXPECT_EQ(switcher().height(), WorkspaceSwitcher::switcherHeight);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&switcher(), &enter);
    EXPECT_TRUE(switcher().hovering());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&switcher(), &leave);
    EXPECT_FALSE(switcher().hovering());
    ZezuzozMenu& menu = openMenu();
    EXPECT_EQ(titles(menu), QStringList{QStringLiteral("Add new factory\u2026")});
    menu.item(QStringLiteral("zezuzozMenu.add"))->trigger();
    EXPECT_TRUE(state().sheets().showOnboarding());
}

TEST_F(WorkspaceSwitcherTest, SignedInTheMenuListsTheFactoriesChecksTheCurrentOneAndSignsOut)
{
    liveWithTwo();
    window({1400, 900});
    EXPECT_EQ(switcher().text(), QStringLiteral("acme")) << "no display name: the organisation's name";
    ZezuzozMenu& menu = openMenu();
    EXPECT_EQ(titles(menu), (QStringList{QStringLiteral("beta \u2014 ") + QString::fromStdString(keyOf(other)),
                                         QStringLiteral("acme \u2014 ") + QString::fromStdString(keyOf(factory)), QStringLiteral("---"),
                                         QStringLiteral("Add new factory\u2026"), QStringLiteral("Sign out of acme")}));
    EXPECT_FALSE(menu.item(QStringLiteral("zezuzozMenu.factory.1"))->isChecked());
    EXPECT_TRUE(menu.item(QStringLiteral("zezuzozMenu.factory.2"))->isChecked());
    EXPECT_FALSE(menu.item(QStringLiteral("zezuzozMenu.factory.1"))->icon().isNull());
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        menu.setPalette(Theme::palette(scheme));
        menu.adjustSize();
        QString file = QStringLiteral("zezuzoz-menu-");
        file += QLatin1String(schemeName(scheme));
        EXPECT_TRUE(menu.grab().toImage().save(renderPath(file)));
    }
}

TEST_F(WorkspaceSwitcherTest, ChoosingTheCurrentFactoryChangesNothingAndAnotherSwitches)
{
    liveWithTwo();
    window({1400, 900});
    const std::size_t ownBefore = factory.connections(Endpoint::Client).size();
    openMenu().item(QStringLiteral("zezuzozMenu.factory.2"))->trigger();
    EXPECT_FALSE(waitUntil([&] { return factory.connections(Endpoint::Client).size() > ownBefore; }, 300ms));
    EXPECT_EQ(client().serverKey(), keyOf(factory));

    const std::size_t before = otherConnections();
    openMenu().item(QStringLiteral("zezuzozMenu.factory.1"))->trigger();
    ASSERT_TRUE(switchedTo(other, before));
    settle();
    EXPECT_EQ_SOON(switcher().text(), QStringLiteral("beta"));
}

TEST_F(WorkspaceSwitcherTest, TheNameFollowsTheDisplayName)
{
    FakeSocket socket = liveWithTwo();
    window({1400, 900});
    Wire::ServerToClientSnapshot renamed = livetest::snapshot();
    renamed.name = "Acme Works";
    deliver(socket, Wire::ServerToClient(renamed), [&] { return client().displayName() == std::optional<std::string>("Acme Works"); });
    settle();
    EXPECT_EQ_SOON(switcher().text(), QStringLiteral("Acme Works"));
    EXPECT_EQ_SOON(openMenu().item(QStringLiteral("zezuzozMenu.signOut"))->text(), QStringLiteral("Sign out of Acme Works"));
    EXPECT_EQ_SOON(switcher().menu()->item(QStringLiteral("zezuzozMenu.factory.1"))->text(), QStringLiteral("beta \u2014 ") + QString::fromStdString(keyOf(other)))
        << "a factory's row shows its name as the client saved it";
    window().setPalette(Theme::palette(Scheme::dark));
    settle();
    EXPECT_TRUE(switcher().grab().toImage().save(renderPath(QStringLiteral("workspace-switcher-dark"))));
    window().setPalette(Theme::palette(Scheme::light));
    settle();
    EXPECT_TRUE(switcher().grab().toImage().save(renderPath(QStringLiteral("workspace-switcher-light"))));
}

TEST_F(WorkspaceSwitcherTest, SigningOutFromTheMenuFallsBackToTheOtherFactory)
{
    liveWithTwo();
    window({1400, 900});
    const std::size_t before = otherConnections();
    openMenu().item(QStringLiteral("zezuzozMenu.signOut"))->trigger();
    ASSERT_TRUE(switchedTo(other, before));
    EXPECT_EQ(client().savedFactories().size(), 1u);
    EXPECT_FALSE(state().sheets().showOnboarding());
}

TEST_F(WorkspaceSwitcherTest, SavedFactoriesWhileSignedOutAreAllUncheckedAndNeedASignIn)
{
    client().setSavedFactories({SavedZezuzoz(boost::urls::url(other.baseUrl()), "beta", "beta", wallClock)});
    window({1400, 900});
    ZezuzozMenu& menu = openMenu();
    EXPECT_EQ(titles(menu), (QStringList{QStringLiteral("beta \u2014 ") + QString::fromStdString(keyOf(other)), QStringLiteral("---"),
                                         QStringLiteral("Add new factory\u2026")}));
    EXPECT_FALSE(menu.item(QStringLiteral("zezuzozMenu.factory.1"))->isChecked());
    menu.item(QStringLiteral("zezuzozMenu.factory.1"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return state().sheets().showOnboarding(); })) << "no token stored: sign in again";
    EXPECT_EQ(client().savedFactories().size(), 1u);
}

QImage drawn(const QString& name, const QImage& image, int side)
{
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    ZezuzozIconView::paint(painter, QRectF(0, 0, side, side), name, image, QColor(0, 0, 255));
    return canvas;
}

TEST(ZezuzozIconViewDrawing, AMonogramOnTheAccentInsideRoundedCorners)
{
    const QImage icon = drawn(QStringLiteral("acme"), QImage(), 32);
    EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0) << "the corner is rounded off";
    EXPECT_EQ(icon.pixelColor(4, 16), QColor(0, 0, 255)) << "the accent fills the square";
    bool white = false;
    for (int x = 8; x < 24 && !white; ++x)
        for (int y = 8; y < 24 && !white; ++y)
            white = icon.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_TRUE(white) << "the letter is white";
}

TEST(ZezuzozIconViewDrawing, AWideImageFillsTheSquareCroppedAtItsSides)
{
    QImage wide(64, 32, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    QPainter edges(&wide);
    edges.fillRect(0, 0, 16, 32, Qt::green);
    edges.fillRect(48, 0, 16, 32, Qt::green);
    edges.end();
    const QImage icon = drawn(QString(), wide, 32);
    EXPECT_EQ(icon.pixelColor(2, 16), QColor(Qt::red)) << "the sides are cropped, not squeezed in";
    EXPECT_EQ(icon.pixelColor(29, 16), QColor(Qt::red));
    QImage empty;
    EXPECT_EQ(drawn(QStringLiteral("x"), empty, 16).pixelColor(8, 2), QColor(0, 0, 255)) << "no image: the monogram";
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("zezuzoz-icons"), [&wide] {
        auto row = std::make_unique<QWidget>();
        auto* monogram = new ZezuzozIconView(QStringLiteral("acme"), QImage(), 32, row.get());
        auto* picture = new ZezuzozIconView(QStringLiteral("beta"), wide, 32, row.get());
        monogram->move(8, 8);
        picture->move(48, 8);
        row->resize(88, 48);
        return row;
    }));
}

} // namespace
} // namespace switchertest
