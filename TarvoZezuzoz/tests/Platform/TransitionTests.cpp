// Transitions and spring scrolling on real widgets: each ends in the state it was asked for, a second
// change while one runs ends in the newest, nothing is left behind, and nothing moves with motion
// reduced. Waits have deadlines; no test measures how long anything takes.

#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/SpringScroll.h>
#include <TarvoZezuzoz/Platform/Transition.h>
#include <TarvoZezuzoz/tests/Live/EventLoopWait.h>

#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace transitiontests {

const QString cardName = QStringLiteral("card");

// A window with a card in its middle, shown offscreen.
struct Stage {
    QWidget window;
    QLabel* card;

    Stage() : card(new QLabel(QStringLiteral("Card"), &window))
    {
        window.resize(400, 300);
        card->setObjectName(cardName);
        card->setGeometry(100, 100, 200, 100);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    bool leaving() const { return Transitions::leaving(window, cardName); }
};

struct TransitionRow {
    const char* name;
    Transition transition;
};

const TransitionRow transitionRows[] = {
    {"scale and fade about the centre", Transition::scaleFade(0.97, Transition::Anchor::centre, Springs::overlayIn, Springs::quick)},
    {"scale and fade from the top", Transition::scaleFade(0.98, Transition::Anchor::top, Springs::palette, Springs::palette)},
    {"rise from the bottom", Transition::riseFromBottom(Springs::overlayIn)},
    {"fade", Transition::fade(Springs::quick)},
};

TEST(Transitions, ComingTheWidgetIsInPlaceAtOnceAndItsEffectGoesWhenItSettles)
{
    for (const TransitionRow& row : transitionRows) {
        SCOPED_TRACE(row.name);
        Motion::shared().setReduced(false);
        Stage stage;
        Transitions::enter(*stage.card, row.transition);
        EXPECT_NE(stage.card->graphicsEffect(), nullptr) << "it is drawn on its way in";
        EXPECT_EQ(stage.card->geometry(), QRect(100, 100, 200, 100)) << "only its drawing moves";
        EXPECT_EQ(stage.window.childAt(200, 150), stage.card) << "it takes the pointer from the start";
        EXPECT_TRUE(waitUntil([&] { return stage.card->graphicsEffect() == nullptr; }));
        EXPECT_EQ(stage.card->geometry(), QRect(100, 100, 200, 100));
    }
}

TEST(Transitions, GoingAPictureLeavesLettingThePointerThroughAndIsGoneAfter)
{
    for (const TransitionRow& row : transitionRows) {
        SCOPED_TRACE(row.name);
        Motion::shared().setReduced(false);
        Stage stage;
        Transitions::leave(*stage.card, row.transition);
        delete stage.card;
        ASSERT_TRUE(stage.leaving());
        EXPECT_EQ(stage.window.childAt(200, 150), nullptr) << "the picture lets clicks reach what lies under it";
        EXPECT_TRUE(waitUntil([&] { return !stage.leaving(); }));
        const QList<QWidget*> left = stage.window.findChildren<QWidget*>();
        EXPECT_TRUE(std::ranges::none_of(left, [](const QWidget* widget) { return widget->isVisible(); })) << "nothing is left on screen";
    }
}

TEST(Transitions, ComingBackWhileGoingEndsShownWithNoPictureLeft)
{
    Motion::shared().setReduced(false);
    Stage stage;
    const Transition motion = transitionRows[0].transition;
    Transitions::enter(*stage.card, motion);
    Transitions::leave(*stage.card, motion);
    stage.card->hide();
    ASSERT_TRUE(stage.leaving());
    stage.card->show();
    Transitions::enter(*stage.card, motion);
    EXPECT_FALSE(stage.leaving()) << "the picture of its going gives way at once";
    EXPECT_TRUE(waitUntil([&] { return stage.card->graphicsEffect() == nullptr; }));
    EXPECT_TRUE(stage.card->isVisible());
    EXPECT_EQ(stage.window.findChildren<QWidget*>().size(), 1);
}

TEST(Transitions, AnOverlayFadesItsBackdropAndScalesItsCardAndLeavesAsOnePicture)
{
    Motion::shared().setReduced(false);
    QWidget window;
    window.resize(400, 300);
    auto* layer = new QWidget(&window);
    layer->setObjectName(QStringLiteral("layer"));
    layer->setGeometry(window.rect());
    auto* card = new QLabel(QStringLiteral("Card"), layer);
    card->setGeometry(100, 100, 200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const Transition motion = transitionRows[0].transition;
    Transitions::enterOverlay(*layer, *card, motion);
    EXPECT_NE(layer->graphicsEffect(), nullptr);
    EXPECT_NE(card->graphicsEffect(), nullptr);
    Transitions::leaveOverlay(*layer, *card, motion);
    delete layer;
    EXPECT_TRUE(Transitions::leaving(window, QStringLiteral("layer")));
    EXPECT_TRUE(waitUntil([&] { return !Transitions::leaving(window, QStringLiteral("layer")); }));
}

// What a person sees: at its first frame a coming card is not drawn yet and a going one is still
// drawn in full where it was; once settled the coming card is drawn plainly and the going one is gone.
TEST(Transitions, TheFirstAndLastFramesDrawWhatCameAndWhatWent)
{
    Motion::shared().setReduced(false);
    Stage stage;
    stage.window.setAutoFillBackground(true);
    QPalette colours = stage.window.palette();
    colours.setColor(QPalette::Window, Qt::white);
    stage.window.setPalette(colours);
    stage.card->setAutoFillBackground(true);
    QPalette red = stage.card->palette();
    red.setColor(QPalette::Window, Qt::red);
    stage.card->setPalette(red);
    const auto middle = [&] { return stage.window.grab().toImage().pixelColor(200, 150); };
    ASSERT_EQ(middle(), QColor(Qt::red));

    for (const TransitionRow& row : transitionRows) {
        SCOPED_TRACE(row.name);
        Transitions::enter(*stage.card, row.transition);
        EXPECT_EQ(middle(), QColor(Qt::white)) << "not drawn at its first frame";
        EXPECT_TRUE(waitUntil([&] { return stage.card->graphicsEffect() == nullptr; }));
        EXPECT_EQ(middle(), QColor(Qt::red)) << "drawn plainly once in";

        Transitions::leave(*stage.card, row.transition);
        stage.card->hide();
        EXPECT_EQ(middle(), QColor(Qt::red)) << "its picture is drawn in full as it starts to go";
        EXPECT_TRUE(waitUntil([&] { return !stage.leaving(); }));
        EXPECT_EQ(middle(), QColor(Qt::white)) << "nothing is drawn once it went";
        stage.card->show();
    }
}

TEST(Transitions, WithMotionReducedNothingMovesAndNothingIsPictured)
{
    Motion::shared().setReduced(true);
    for (const TransitionRow& row : transitionRows) {
        SCOPED_TRACE(row.name);
        Stage stage;
        Transitions::enter(*stage.card, row.transition);
        EXPECT_EQ(stage.card->graphicsEffect(), nullptr);
        Transitions::leave(*stage.card, row.transition);
        EXPECT_FALSE(stage.leaving());
    }
}

TEST(Transitions, AWidgetsOwnEffectIsLeftAlone)
{
    Motion::shared().setReduced(false);
    Stage stage;
    auto* own = new QGraphicsOpacityEffect(stage.card);
    stage.card->setGraphicsEffect(own);
    Transitions::enter(*stage.card, transitionRows[0].transition);
    EXPECT_EQ(stage.card->graphicsEffect(), own);
}

// A tall column of numbered rows in a scroll area 200 high.
struct ScrollStage {
    QScrollArea area;
    QWidget* column = new QWidget;
    std::vector<QLabel*> rows;

    ScrollStage()
    {
        auto* stack = new QVBoxLayout(column);
        for (int row = 0; row < 100; ++row) {
            rows.push_back(new QLabel(QString::number(row), column));
            rows.back()->setFixedHeight(30);
            stack->addWidget(rows.back());
        }
        area.setWidget(column);
        area.resize(300, 200);
        area.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&area));
    }

    QScrollBar& bar() { return *area.verticalScrollBar(); }
    // Where the instant scroll puts the bar for `row`, with the bar put back after.
    int instantPlace(int row)
    {
        const int before = bar().value();
        area.ensureWidgetVisible(rows[std::size_t(row)]);
        const int place = bar().value();
        bar().setValue(before);
        return place;
    }
    void glideTo(int row)
    {
        SpringScroll::glide(area, Springs::quick, [this, row] { area.ensureWidgetVisible(rows[std::size_t(row)]); });
    }
};

TEST(SpringScrolling, GlidesToExactlyWhereTheInstantScrollGoes)
{
    Motion::shared().setReduced(false);
    ScrollStage stage;
    const int place = stage.instantPlace(60);
    ASSERT_GT(place, 0);
    stage.glideTo(60);
    EXPECT_EQ(stage.bar().value(), 0) << "it starts from where it was";
    EXPECT_TRUE(SpringScroll::gliding(stage.area));
    EXPECT_TRUE(waitUntil([&] { return !SpringScroll::gliding(stage.area); }));
    EXPECT_EQ(stage.bar().value(), place);
}

TEST(SpringScrolling, APersonsScrollDuringTheGlideKeepsItsPlace)
{
    Motion::shared().setReduced(false);
    ScrollStage stage;
    stage.glideTo(80);
    stage.bar().setValue(45);
    EXPECT_TRUE(waitUntil([&] { return !SpringScroll::gliding(stage.area); }));
    EXPECT_EQ(stage.bar().value(), 45);
}

TEST(SpringScrolling, ANewerGlideTakesOverAndEndsAtItsOwnPlace)
{
    Motion::shared().setReduced(false);
    ScrollStage stage;
    const int second = stage.instantPlace(30);
    stage.glideTo(90);
    stage.glideTo(30);
    EXPECT_TRUE(waitUntil([&] { return !SpringScroll::gliding(stage.area); }));
    EXPECT_EQ(stage.bar().value(), second);
    EXPECT_TRUE(waitUntil([&] { return stage.area.findChildren<QVariantAnimation*>().isEmpty(); })) << "no glide is left over";
}

TEST(SpringScrolling, WithMotionReducedItJumps)
{
    Motion::shared().setReduced(true);
    ScrollStage stage;
    const int place = stage.instantPlace(60);
    stage.glideTo(60);
    EXPECT_EQ(stage.bar().value(), place);
    EXPECT_FALSE(SpringScroll::gliding(stage.area));
}

} // namespace transitiontests
