#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/HoverCards/DemoClaim.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/SpringAnimation.h>
#include <TarvoZezuzoz/State/ProofLightbox.h>
#include <TarvoZezuzoz/State/ScriptHost.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/Views/Proofs/ProofLightboxView.h>
#include <TarvoZezuzoz/Views/Proofs/ScreenshotProof.h>
#include <TarvoZezuzoz/tests/Support/DoubleClick.h>
#include <TarvoZezuzoz/tests/Support/DrawnTexts.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/tests/Views/Proofs/ProofsFixture.h>

#include <QBuffer>
#include <QKeySequence>
#include <QLabel>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QPainter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <string>
#include <vector>

namespace prooftest {
namespace {

using tarvo::fake::Reply;

const std::string shotLink = "/attachments/0a1b2c3d-0000-4000-8000-00000000abcd/shot.png";

QImage picture(QSize size)
{
    QImage made(size, QImage::Format_RGB32);
    made.fill(QColor(0x3A, 0x5F, 0xCD));
    QPainter painter(&made);
    painter.fillRect(QRect(QPoint(0, 0), size / 2), QColor(0xE9, 0xB0, 0x4A));
    return made;
}

std::string png(QSize size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture(size).save(&buffer, "PNG");
    return bytes.toStdString();
}

void wheel(QWidget& target, QPoint at, QPoint angle, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(QPointF(at), QPointF(target.mapToGlobal(at)), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&target, &event);
}

class Lightbox : public ProofsFixture {
protected:
    ProofLightboxView& lightbox(QSize image = {6000, 4000})
    {
        if (!m_view) {
            m_view = std::make_unique<ProofLightboxView>(state(), picture(image), "Login page on the preview deploy");
            m_view->resize(1296, 940);
            m_view->show();
            settle();
        }
        return *m_view;
    }

    // A lightbox over a white page of a window's size, shown: the backdrop then reads 64 grey.
    ProofLightboxView& overWhite()
    {
        m_host = std::make_unique<QWidget>();
        m_host->setAutoFillBackground(true);
        QPalette white = m_host->palette();
        white.setColor(QPalette::Window, Qt::white);
        m_host->setPalette(white);
        m_host->resize(1000, 700);
        auto* view = new ProofLightboxView(state(), picture({400, 300}), "Backdrop", m_host.get());
        view->setGeometry(m_host->rect());
        m_host->show();
        settle();
        return *view;
    }

    std::unique_ptr<ProofLightboxView> m_view;
    std::unique_ptr<QWidget> m_host;
};

TEST_F(Lightbox, FitsTheImageAndZoomsAboutThePointerWithCtrlAndTheWheel)
{
    ProofLightboxView& view = lightbox();
    EXPECT_EQ(view.fittedSize(), (LightboxZoom::Size{1200, 800}));
    EXPECT_EQ(view.picture().size(), QSize(1200, 800));
    const QPoint corner(view.picture().width() / 4, view.picture().height() / 4);
    wheel(view.picture(), corner, QPoint(0, 120), Qt::ControlModifier);
    EXPECT_NEAR(view.zoomView().zoom, std::exp(0.1), 1e-9);
    EXPECT_GT(view.zoomView().pan.width, 0);
    EXPECT_GT(view.zoomView().pan.height, 0);
    // A plain wheel pans while zoomed, and stops at the image's edge.
    for (int notch = 0; notch < 50; ++notch)
        wheel(view.picture(), corner, QPoint(0, -120), Qt::NoModifier);
    const double limit = (800 * view.zoomView().zoom - view.room().height) / 2;
    EXPECT_NEAR(view.zoomView().pan.height, -std::max(0.0, limit), 1e-9);
}

TEST_F(Lightbox, DoubleClickTogglesFitAndTwiceAndDragPans)
{
    ProofLightboxView& view = lightbox();
    doubleClick(&view.picture(), Qt::LeftButton, {}, view.picture().rect().center());
    EXPECT_DOUBLE_EQ(view.zoomView().zoom, 2);
    const LightboxZoom::Size start = view.zoomView().pan;
    QWidget& picture = view.picture();
    const auto send = [&picture](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, picture.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&picture, &event);
    };
    send(QEvent::MouseButtonPress, {600, 400}, Qt::LeftButton);
    send(QEvent::MouseMove, {500, 350}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {500, 350}, Qt::NoButton);
    EXPECT_DOUBLE_EQ(view.zoomView().pan.width, start.width - 100);
    EXPECT_DOUBLE_EQ(view.zoomView().pan.height, start.height - 50);
    doubleClick(&view.picture(), Qt::LeftButton, {}, view.picture().rect().center());
    EXPECT_EQ(view.zoomView(), (LightboxZoom::View{1, {0, 0}}));
}

// A double-click goes to its zoom along a spring from the zoom shown, rests exactly there, and a
// wheel while it moves takes over from it.
TEST_F(Lightbox, ADoubleClickZoomsAlongASpring)
{
    ProofLightboxView& view = lightbox();
    Motion::shared().setReduced(false);
    const auto restore = qScopeGuard([] { Motion::shared().setReduced(true); });
    const QString spring = QStringLiteral("lightbox.zoomSpring");
    doubleClick(&view.picture(), Qt::LeftButton, {}, view.picture().rect().center());
    EXPECT_LT(view.zoomView().zoom, 2) << "it starts from the zoom shown";
    EXPECT_TRUE(SpringAnimation::running(view, spring));
    EXPECT_SOON(!SpringAnimation::running(view, spring));
    EXPECT_DOUBLE_EQ(view.zoomView().zoom, 2);

    // A second double-click, not read as the third click of the first.
    const QPointF centre(view.picture().rect().center());
    QMouseEvent again(QEvent::MouseButtonDblClick, centre, view.picture().mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view.picture(), &again);
    ASSERT_TRUE(SpringAnimation::running(view, spring));
    wheel(view.picture(), view.picture().rect().center(), QPoint(0, 120), Qt::ControlModifier);
    EXPECT_FALSE(SpringAnimation::running(view, spring)) << "the wheel takes over";
    const LightboxZoom::View wheeled = view.zoomView();
    // Long enough for a dozen of the spring's frames, had it gone on.
    EXPECT_FALSE(QTest::qWaitFor([&] { return !(view.zoomView() == wheeled); }, 200)) << "and the spring moves it no more";
}

// A headless run writes what the wheel does to the zoom and the pan, numbers in their shortest form
// with a digit after the point.
TEST(LightboxLines, SayWhatTheWheelDoes)
{
    EXPECT_EQ(ZoomableProofImage::zoomLine(1, {0, 0}), "Ctrl-scroll zooms from 1.0 about (0.0, 0.0)");
    EXPECT_EQ(ZoomableProofImage::zoomLine(std::exp(0.1), {-300, 12.5}), "Ctrl-scroll zooms from 1.1051709180756477 about (-300.0, 12.5)");
    EXPECT_EQ(ZoomableProofImage::panLine({0.1 + 0.2, -40}, 2), "scroll pans from (0.30000000000000004, -40.0) at zoom 2.0");
}

class SilentHost final : public ScriptHost {
public:
    void click(QPointF) override {}
    void doubleClick(QPointF) override {}
    void rightClick(QPointF) override {}
    void scroll(QPointF, QPointF, bool) override {}
    void press(const std::string&) override {}
    void pickMenuItem(const std::string&) override {}
    void showMenuBarMenu(const std::string&) override {}
    void settleThenShoot(const std::string&, std::function<void()> done) override { done(); }
    void stepFailed(const std::string&) override {}
};

TEST_F(Lightbox, InAHeadlessRunTheWheelSaysWhatItDoes)
{
    SilentHost host;
    state().script().setHost(&host);
    const auto unhost = qScopeGuard([this] { state().script().setHost(nullptr); });
    ProofLightboxView& view = lightbox();
    const QPoint centre = view.picture().rect().center();
    const LightboxZoom::Size anchor{centre.x() - view.picture().width() / 2.0, centre.y() - view.picture().height() / 2.0};
    testing::internal::CaptureStdout();
    wheel(view.picture(), centre, QPoint(0, 120), Qt::ControlModifier);
    const LightboxZoom::View zoomed = view.zoomView();
    wheel(view.picture(), centre, QPoint(0, -120), Qt::NoModifier);
    const std::string written = testing::internal::GetCapturedStdout();
    EXPECT_EQ(written, "headless: " + ZoomableProofImage::zoomLine(1, anchor) + "\nheadless: " + ZoomableProofImage::panLine(zoomed.pan, zoomed.zoom) + "\n");
}

void pinch(QWidget& target, Qt::NativeGestureType type, QPointF at, double value = 0)
{
    QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, target.mapToGlobal(at), value, QPointF());
    QCoreApplication::sendEvent(&target, &event);
}

// A pinch keeps its anchor and base zoom for its whole length; the next one starts from the zoom
// reached.
TEST_F(Lightbox, APinchZoomsAboutWhereItBeganFromTheZoomItBeganAt)
{
    ProofLightboxView& view = lightbox();
    const QPointF centre = QRectF(view.picture().rect()).center();
    pinch(view.picture(), Qt::BeginNativeGesture, centre);
    pinch(view.picture(), Qt::ZoomNativeGesture, centre, 0.5);
    pinch(view.picture(), Qt::ZoomNativeGesture, centre + QPointF(300, 0), 0.5);
    pinch(view.picture(), Qt::EndNativeGesture, centre);
    EXPECT_NEAR(view.zoomView().zoom, 2.25, 1e-9);
    EXPECT_EQ(view.zoomView().pan, (LightboxZoom::Size{0, 0})) << "about the centre where it began";
    const QPointF right = QRectF(view.picture().rect()).center() + QPointF(100, 0);
    pinch(view.picture(), Qt::BeginNativeGesture, right);
    pinch(view.picture(), Qt::ZoomNativeGesture, right, 0.1);
    pinch(view.picture(), Qt::EndNativeGesture, right);
    EXPECT_NEAR(view.zoomView().zoom, 2.475, 1e-9);
    EXPECT_NEAR(view.zoomView().pan.width, -10, 1e-9);
}

// Over the backdrop the wheel pans the zoomed image, and with Ctrl zooms it about its centre.
TEST_F(Lightbox, TheWheelOverTheBackdropActsOnTheImage)
{
    ProofLightboxView& view = lightbox();
    view.zoomTo(2, {});
    const QPoint backdrop(10, view.height() - 10);
    ASSERT_FALSE(view.picture().geometry().contains(backdrop));
    wheel(view, backdrop, QPoint(0, -120), Qt::NoModifier);
    EXPECT_EQ(view.zoomView().pan, (LightboxZoom::Size{0, -10}));
    wheel(view, backdrop, QPoint(0, 120), Qt::ControlModifier);
    EXPECT_NEAR(view.zoomView().zoom, 2 * std::exp(0.1), 1e-9);
    EXPECT_NEAR(view.zoomView().pan.height, -10 * std::exp(0.1), 1e-9) << "about the centre";
}

TEST_F(Lightbox, KeysAndButtonsStepThroughTheStopsAndEscapeCloses)
{
    ProofLightboxView& view = lightbox();
    QTest::keyClick(&view, Qt::Key_Equal);
    EXPECT_DOUBLE_EQ(view.zoomView().zoom, 1) << "zoom keys go with Ctrl";
    QTest::keyClick(&view, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view.zoomView().zoom, 1.25);
    auto* fit = view.findChild<QAbstractButton*>(QStringLiteral("lightbox.percent"));
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->text(), QStringLiteral("125%"));
    QTest::mouseClick(view.findChild<QAbstractButton*>(QStringLiteral("lightbox.zoomIn")), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(view.zoomView().zoom, 1.5);
    QTest::keyClick(&view, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view.zoomView().zoom, 1.25);
    QTest::keyClick(&view, Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view.zoomView().zoom, 1);
    QTest::keyClick(&view, Qt::Key_Plus, Qt::ControlModifier);
    QTest::mouseClick(fit, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(view.zoomView().zoom, 1);
    EXPECT_EQ(fit->text(), QStringLiteral("100%"));
    state().showLightbox(ProofLightbox{ProofLightbox::Image{picture({10, 10}), "x", std::nullopt}});
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(state().lightbox());
}

// Zoom out rests at fit and zoom in at the image's cap: eight times for a screenshot of 6000 pixels
// fitted 1200 wide, fifteen for one of 18000.
TEST_F(Lightbox, ZoomButtonsSayTheirKeysAndRestAtTheEnds)
{
    struct Case {
        const char* name;
        QSize image;
        double cap;
        int stepsUp;
    };
    const Case cases[] = {
        {"eight times", {6000, 4000}, 8, 9},
        {"one pixel per screen pixel", {18000, 600}, 15, 10},
    };
    for (const Case& c : cases) {
        m_view.reset();
        ProofLightboxView& view = lightbox(c.image);
        auto* out = view.findChild<QAbstractButton*>(QStringLiteral("lightbox.zoomOut"));
        auto* in = view.findChild<QAbstractButton*>(QStringLiteral("lightbox.zoomIn"));
        auto* fit = view.findChild<QAbstractButton*>(QStringLiteral("lightbox.percent"));
        const QString ctrl = QKeySequence(Qt::CTRL).toString(QKeySequence::NativeText);
        EXPECT_EQ(out->toolTip(), QStringLiteral("Zoom Out (") + ctrl + QStringLiteral("-)")) << c.name;
        EXPECT_EQ(fit->toolTip(), QStringLiteral("Fit (") + ctrl + QStringLiteral("0)")) << c.name;
        EXPECT_EQ(in->toolTip(), QStringLiteral("Zoom In (") + ctrl + QStringLiteral("=)")) << c.name;
        EXPECT_FALSE(out->isEnabled()) << c.name << ": at fit";
        int steps = 0;
        while (in->isEnabled() && steps < 20) {
            QTest::mouseClick(in, Qt::LeftButton);
            ++steps;
        }
        EXPECT_EQ(steps, c.stepsUp) << c.name;
        EXPECT_DOUBLE_EQ(view.zoomView().zoom, c.cap) << c.name;
        EXPECT_TRUE(out->isEnabled()) << c.name;
    }
}

// A click on the dark backdrop closes; one on the bar or on the image does not.
TEST_F(Lightbox, AClickOnTheBackdropClosesAndOneOnTheBarOrImageDoesNot)
{
    ProofLightboxView& view = lightbox();
    state().showLightbox(ProofLightbox{ProofLightbox::Image{picture({10, 10}), "x", std::nullopt}});
    QTest::mouseClick(view.findChild<QWidget*>(QStringLiteral("lightbox.caption")), Qt::LeftButton);
    EXPECT_TRUE(state().lightbox()) << "the bar keeps its clicks";
    QTest::mouseClick(&view.picture(), Qt::LeftButton);
    EXPECT_TRUE(state().lightbox()) << "the image keeps its clicks";
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(4, view.height() - 4));
    EXPECT_FALSE(state().lightbox());
}

// The backdrop darkens what lies under it to a quarter, out to the view's very edges and corners.
TEST_F(Lightbox, TheBackdropIsBlackAtThreeQuartersOverTheWholeView)
{
    overWhite();
    const QImage shot = m_host->grab().toImage();
    for (const QPoint at : {QPoint(0, 0), QPoint(999, 0), QPoint(0, 699), QPoint(999, 699), QPoint(500, 4)}) {
        const QColor seen = shot.pixelColor(at);
        EXPECT_NEAR(seen.red(), 64, 1) << at.x() << "," << at.y();
        EXPECT_EQ(seen.red(), seen.green());
        EXPECT_EQ(seen.red(), seen.blue());
    }
}

// On the bar the three zoom controls sit 2 points apart on one faint white capsule, and the close
// cross on a faint white disc 24 points across; over a white page the backdrop reads 64 grey, so
// the capsule's white at 10 % reads about 83 and the disc's at 16 % about 95.
TEST_F(Lightbox, TheZoomControlsShareACapsuleAndCloseSitsOnADisc)
{
    ProofLightboxView* view = &overWhite();
    QWidget& host = *m_host;
    auto* out = view->findChild<QWidget*>(QStringLiteral("lightbox.zoomOut"));
    auto* percent = view->findChild<QWidget*>(QStringLiteral("lightbox.percent"));
    auto* close = view->findChild<QWidget*>(QStringLiteral("lightbox.close"));
    ASSERT_TRUE(out && percent && close);
    EXPECT_EQ(percent->x() - (out->x() + out->width()), 2);
    EXPECT_EQ(close->size(), QSize(24, 24));
    const QImage shot = host.grab().toImage();
    const auto grey = [&](const QWidget* part, QPoint inside) { return shot.pixelColor(part->mapTo(&host, inside)).red(); };
    EXPECT_NEAR(grey(out, QPoint(1, out->height() / 2)), 83, 3) << "the capsule under the zoom controls";
    EXPECT_NEAR(grey(percent, QPoint(percent->width() / 2, 1)), 83, 3);
    EXPECT_NEAR(grey(close, QPoint(12, 4)), 95, 3) << "the disc under the cross";
    EXPECT_NEAR(grey(close, QPoint(1, 1)), 64, 3) << "round: the square's corner is the backdrop";
}

// The scripted demo's zoom and pan steps, through the app state as a script posts them.
TEST_F(Lightbox, DemoStepsZoomAndPan)
{
    ProofLightboxView& view = lightbox();
    state().script().post(ProofLightboxView::demoZoom, QStringList{QStringLiteral("zoom"), QStringLiteral("2")});
    EXPECT_EQ(view.zoomView(), (LightboxZoom::View{2, {0, 0}}));
    state().script().post(ProofLightboxView::demoZoom, QStringList{QStringLiteral("pan"), QStringLiteral("40"), QStringLiteral("-20")});
    EXPECT_EQ(view.zoomView(), (LightboxZoom::View{2, {40, -20}}));
    state().script().post(ProofLightboxView::demoZoom, QStringList{QStringLiteral("pan"), QStringLiteral("40")});
    state().script().post(ProofLightboxView::demoZoom, QStringLiteral("zoom"));
    EXPECT_EQ(view.zoomView(), (LightboxZoom::View{2, {40, -20}})) << "one number to pan, or no list, does nothing";
}

TEST_F(Lightbox, ASmallImageIsNeverScaledUpAndAResizeKeepsThePanInside)
{
    ProofLightboxView& small = lightbox({300, 200});
    EXPECT_EQ(small.fittedSize(), (LightboxZoom::Size{300, 200}));
    m_view.reset();
    ProofLightboxView& large = lightbox();
    large.zoomTo(4, {});
    large.panTo({10000, 10000});
    large.resize(800, 600);
    settle();
    const double limit = (large.fittedSize().width * 4 - large.room().width) / 2;
    EXPECT_NEAR(large.zoomView().pan.width, limit, 1e-9);
}

TEST_F(Lightbox, Renders)
{
    goLiveWith();
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("proofs-lightbox"), [this] {
        auto view = std::make_unique<ProofLightboxView>(
            state(), ProofLightbox{ProofLightbox::Image{picture({1600, 1000}), "Login page on the preview deploy", shotLink}});
        view->resize(1000, 700);
        view->show();
        settle();
        view->zoomTo(2, {-200, -120});
        return view;
    }));
}

// A screenshot not decoded yet is fetched in the lightbox: the loading line, then the image; a
// failure says why and offers to try again, and trying again after the cause is gone shows it.
TEST_F(Lightbox, AnUndecodedScreenshotLoadsInPlaceAndAFailureCanBeTriedAgain)
{
    goLiveWith();
    const std::string link = "/attachments/0a1b2c3d-0000-4000-8000-00000000fade/late.png";
    factory.route("GET", link, Reply::text(500, "busy"));
    ProofLightboxView view(state(), ProofLightbox{ProofLightbox::Image{QImage(), "Late screenshot", link}});
    view.resize(1000, 700);
    view.show();
    EXPECT_FALSE(view.hasPicture());
    ASSERT_TRUE(waitFor([&view] { return view.loading().failed().has_value(); }));
    EXPECT_EQ(view.loading().failed(), QStringLiteral("The server answered 500."));
    auto* retry = view.findChild<QAbstractButton*>(QStringLiteral("lightbox.retry"));
    ASSERT_NE(retry, nullptr);
    ASSERT_TRUE(retry->isVisibleTo(&view));
    factory.route("GET", link, Reply::bytes(200, png({1600, 1000}), "image/png"));
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_FALSE(view.loading().failed()) << "trying again shows the loading line";
    ASSERT_TRUE(waitFor([&view] { return view.hasPicture(); }));
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("lightbox.waiting"))->isVisibleTo(&view));
    EXPECT_EQ(view.picture().image().size(), QSize(1600, 1000));
    EXPECT_NEAR(view.fittedSize().width, 902, 1e-9);
    EXPECT_NEAR(view.fittedSize().height, 564, 1e-9);
    QTest::keyClick(&view, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view.zoomView().zoom, 1.25);
}

// The stored screenshot opens outside through the client's own download; a picture without a stored
// file has nothing to hand over and no button.
TEST_F(Lightbox, OpensItsStoredScreenshotOutsideOnlyWithAFileToHandOver)
{
    goLiveWith();
    ProofLightboxView bare(state(), picture({40, 30}), "Drawn here");
    EXPECT_EQ(bare.findChild<QWidget*>(QStringLiteral("lightbox.open")), nullptr) << "no stored file";
    factory.route("GET", shotLink, Reply::bytes(200, png({40, 30}), "image/png"));
    ProofLightboxView view(state(), ProofLightbox{ProofLightbox::Image{picture({40, 30}), "Stored", shotLink}});
    view.resize(1000, 700);
    view.show();
    auto* button = view.findChild<QAbstractButton*>(QStringLiteral("lightbox.open"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Open in Image Viewer"));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitFor([this] { return !opener.opened.empty(); }));
    EXPECT_TRUE(opener.opened.front().endsWith(QStringLiteral("/shot.png"))) << opener.opened.front().toStdString();
    EXPECT_TRUE(view.isVisible());
}

TEST_F(Lightbox, AnUndecodedScreenshotOutsideTheFactoryIsNeverFetched)
{
    goLiveWith();
    ProofLightboxView view(state(), ProofLightbox{ProofLightbox::Image{QImage(), "Elsewhere", "https://example.com/a.png"}});
    view.resize(1000, 700);
    view.show();
    EXPECT_EQ(view.loading().failed(), QStringLiteral("It's stored outside the factory: https://example.com/a.png"));
    EXPECT_TRUE(std::ranges::none_of(factory.requests(), [](const auto& request) { return request.path == "/a.png"; }));
}

TEST_F(Lightbox, RendersTheLoadingAndFailureLines)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("proofs-lightbox-failed"), [this] {
        auto view = std::make_unique<ProofLightboxView>(state(), ProofLightbox{ProofLightbox::Image{QImage(), "Late screenshot",
                                                                                                      "/attachments/0a1b2c3d-0000-4000-8000-00000000fade/late.png"}});
        view->resize(1000, 700);
        view->show();
        settle();
        return view;
    }));
}

class Screenshot : public ProofsFixture {
protected:
    std::unique_ptr<ScreenshotProof> proof(const std::string& path)
    {
        auto view = std::make_unique<ScreenshotProof>(state(), "Login page", path);
        view->resize(560, 300);
        view->show();
        return view;
    }

    static bool settles(ScreenshotProof& view)
    {
        return waitFor([&view] { return !view.thumbnail().isNull() || view.failure().has_value(); });
    }

    // The texts the proof draws, its lines joined.
    static QString drawnText(ScreenshotProof& view) { return DrawnTexts::of(view).join(QLatin1Char(' ')).simplified(); }

    // The tooltip that shows when the pointer rests at `at`.
    static QString tipAt(ScreenshotProof& view, QPoint at)
    {
        QHelpEvent help(QEvent::ToolTip, at, view.mapToGlobal(at));
        QCoreApplication::sendEvent(&view, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    static bool showsOpenOutside(ScreenshotProof& view)
    {
        const auto* open = view.findChild<QAbstractButton*>(QStringLiteral("screenshot.openOutside"));
        return open && open->isVisibleTo(&view);
    }
};

TEST_F(Screenshot, LoadsFromTheFactoryAsAThumbnailAndOpensWholeInTheLightbox)
{
    goLiveWith();
    factory.route("GET", shotLink, Reply::bytes(200, png({2880, 1800}), "image/png"));
    auto view = proof(shotLink);
    ASSERT_TRUE(settles(*view));
    EXPECT_EQ(view->thumbnail().size(), QSize(ProofImages::thumbnailWidth, 900));
    const auto request = factory.waitForRequest("GET", shotLink);
    ASSERT_TRUE(request) << request.error();
    EXPECT_EQ(request->bearer(), std::string(memberToken));
    view->openLightbox();
    ASSERT_TRUE(waitFor([this] { return state().lightbox().has_value(); }));
    const auto& image = std::get<ProofLightbox::Image>(state().lightbox()->proof);
    EXPECT_EQ(image.image.size(), QSize(2880, 1800));
    EXPECT_EQ(image.caption, "Login page");
    // A second view of the same address shows the kept thumbnail at once.
    auto again = proof(shotLink);
    EXPECT_FALSE(again->thumbnail().isNull());
}

// The picture is clipped to rounded corners and edged with a hairline: its corner shows the page,
// its top edge the line, and inside it the picture itself.
TEST_F(Screenshot, ThePictureSitsInARoundedFrameWithAHairlineEdge)
{
    goLiveWith();
    factory.route("GET", shotLink, Reply::bytes(200, png({480, 200}), "image/png"));
    auto view = proof(shotLink);
    ASSERT_TRUE(settles(*view));
    const QRect area = view->pictureArea();
    ASSERT_FALSE(area.isEmpty());
    const QImage shot = view->grab().toImage();
    const QColor orange(0xE9, 0xB0, 0x4A);
    const QColor blue(0x3A, 0x5F, 0xCD);
    EXPECT_EQ(shot.pixelColor(area.topLeft() + QPoint(20, 20)), orange) << "inside, the picture";
    EXPECT_NE(shot.pixelColor(area.topLeft()), orange) << "the corner is cut round";
    EXPECT_NE(shot.pixelColor(area.right() - 40, area.top()), blue) << "the top edge is the hairline";
    EXPECT_NE(shot.pixelColor(area.right() - 40, area.bottom()), blue) << "so is the bottom edge";
}

// Screenshots arriving together in one column each show their picture, at most the proof's width
// and never larger than the image.
TEST_F(Screenshot, ScreenshotsArrivingTogetherEachShowAtTheirSize)
{
    goLiveWith();
    struct Case {
        QSize image;
        QSize shown;
    };
    const std::vector<Case> cases{{{640, 400}, {640, 400}}, {{1000, 500}, {720, 360}}, {{2880, 1800}, {720, 450}}};
    QWidget column;
    auto* rows = new QVBoxLayout(&column);
    std::vector<ScreenshotProof*> proofs;
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const std::string path = "/attachments/0a1b2c3d-0000-4000-8000-00000000a0" + std::to_string(index) + "0/shot.png";
        factory.route("GET", path, Reply::bytes(200, png(cases[index].image), "image/png"));
        proofs.push_back(new ScreenshotProof(state(), "Shot", path));
        rows->addWidget(proofs.back());
    }
    column.show();
    ASSERT_TRUE(waitFor([&proofs] { return std::ranges::all_of(proofs, [](ScreenshotProof* proof) { return settles(*proof); }); }));
    for (std::size_t index = 0; index < cases.size(); ++index)
        EXPECT_EQ(proofs[index]->pictureArea().size(), cases[index].shown) << index;
}

// The scripted demo opens a loaded screenshot: not for the word "video", not before it loaded, and
// not over a lightbox already open. The step hears whether a screenshot answered.
TEST_F(Screenshot, TheDemosOpenNoticeOpensALoadedScreenshotOnly)
{
    goLiveWith();
    const std::string late = "/attachments/0a1b2c3d-0000-4000-8000-00000000beef/late.png";
    factory.route("GET", shotLink, Reply::bytes(200, png({800, 500}), "image/png"));
    factory.route("GET", late, Reply::text(404, "gone"));
    auto loaded = proof(shotLink);
    auto unloaded = proof(late);
    ASSERT_TRUE(settles(*loaded));
    ASSERT_TRUE(settles(*unloaded));
    EXPECT_EQ(tipAt(*loaded, loaded->pictureArea().center()), QStringLiteral("View larger"));
    const auto answered = [this](const QVariant& word) {
        const QVariant claim = DemoClaim::fresh();
        state().script().post(ProofLightboxView::demoOpen, word, {{QLatin1String(DemoClaim::detailKey), claim}});
        return DemoClaim::of(claim)->taken;
    };
    EXPECT_FALSE(answered(QStringLiteral("video")));
    settle();
    EXPECT_SOON(!state().lightbox()) << "the word for the recordings";
    state().showLightbox(ProofLightbox{ProofLightbox::Image{picture({10, 10}), "Already open", std::nullopt}});
    EXPECT_FALSE(answered(QStringLiteral("image")));
    settle();
    EXPECT_EQ(std::get<ProofLightbox::Image>(state().lightbox()->proof).caption, "Already open");
    state().closeLightbox();
    EXPECT_TRUE(answered({}));
    ASSERT_TRUE(waitFor([this] { return state().lightbox().has_value(); }));
    const auto& image = std::get<ProofLightbox::Image>(state().lightbox()->proof);
    EXPECT_EQ(image.image.size(), QSize(800, 500));
    EXPECT_EQ(image.caption, "Login page");
    EXPECT_EQ(image.attachment, shotLink);
}

// A shown screenshot whose whole picture can no longer be fetched stays on the page, with no failure
// line, and the lightbox stays shut.
TEST_F(Screenshot, OpeningLargeFailsSilentlyAndKeepsTheThumbnail)
{
    goLiveWith();
    const std::string link = "/attachments/0a1b2c3d-0000-4000-8000-00000000cafe/gone.png";
    factory.route("GET", link, Reply::bytes(200, png({640, 400}), "image/png"));
    auto view = proof(link);
    ASSERT_TRUE(settles(*view));
    ASSERT_TRUE(factory.waitForRequest("GET", link));
    state().client().attachments().reset();
    factory.route("GET", link, Reply::text(404, "gone"));
    QSignalSpy ended(view.get(), &ScreenshotProof::settled);
    view->openLightbox();
    ASSERT_TRUE(ended.wait(5000));
    EXPECT_EQ(factory.requests().back().status, 404u);
    EXPECT_FALSE(view->failure());
    EXPECT_FALSE(view->pictureArea().isEmpty());
    EXPECT_FALSE(drawnText(*view).contains(QStringLiteral("load"))) << drawnText(*view).toStdString();
    EXPECT_FALSE(state().lightbox());
}

TEST_F(Screenshot, AnOversizedImageIsRefusedBeforeDecoding)
{
    goLiveWith();
    // The header of a picture of 9000 by 6000 pixels: refused from its size alone.
    const std::string huge = "P6\n9000 6000\n255\n" + std::string(64, '\0');
    const std::string link = "/attachments/0a1b2c3d-0000-4000-8000-00000000abcd/huge.ppm";
    factory.route("GET", link, Reply::bytes(200, huge));
    auto view = proof(link);
    ASSERT_TRUE(settles(*view));
    EXPECT_EQ(view->failure(), QStringLiteral("The image is larger than 40 megapixels."));
    EXPECT_EQ(drawnText(*view), QStringLiteral("Couldn't load the proof: The image is larger than 40 megapixels. Login page"));
}

TEST_F(Screenshot, OnlyTheFactorysAttachmentsAreFetched)
{
    goLiveWith();
    auto outside = proof("https://example.com/shot.png");
    ASSERT_TRUE(settles(*outside));
    EXPECT_EQ(outside->failure(), QStringLiteral("It's stored outside the factory: https://example.com/shot.png"));
    std::vector<QUrl> opened;
    state().operations().openInBrowser = [&opened](const QUrl& address) { opened.push_back(address); };
    auto* open = outside->findChild<QAbstractButton*>(QStringLiteral("screenshot.openOutside"));
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(showsOpenOutside(*outside));
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QStringLiteral("https://example.com/shot.png"))});
    auto local = proof("file:///etc/passwd");
    ASSERT_TRUE(settles(*local));
    EXPECT_EQ(local->failure(), QStringLiteral("Not an attachment."));
    EXPECT_FALSE(showsOpenOutside(*local));
}

// A link names a file on one factory only: after signing in to another, a proof of the same link
// is that factory's picture, fetched from it, and after signing out it is none.
TEST_F(Screenshot, AKeptThumbnailIsShownOnlyForTheFactoryItCameFrom)
{
    goLiveWith();
    factory.route("GET", shotLink, Reply::bytes(200, png({640, 400}), "image/png"));
    auto first = proof(shotLink);
    ASSERT_TRUE(settles(*first));
    ASSERT_EQ(first->thumbnail().size(), QSize(640, 400));

    tarvo::fake::FakeFactory other;
    other.addMemberToken(std::string(memberToken));
    other.route("GET", shotLink, Reply::bytes(200, png({800, 500}), "image/png"));
    ZezuzozAPI::SignInResult elsewhere = signInResult();
    elsewhere.server = boost::urls::url(other.baseUrl());
    bool stored = false;
    client().signIn(elsewhere, [&stored](Keychain::Result<void> result) { stored = result.has_value(); });
    ASSERT_TRUE(waitFor([&stored] { return stored; }));
    auto there = proof(shotLink);
    ASSERT_TRUE(settles(*there));
    EXPECT_EQ(there->thumbnail().size(), QSize(800, 500));
    const auto request = other.waitForRequest("GET", shotLink);
    EXPECT_TRUE(request) << request.error();

    client().signOut();
    auto signedOut = proof(shotLink);
    ASSERT_TRUE(settles(*signedOut));
    EXPECT_TRUE(signedOut->thumbnail().isNull());
    EXPECT_EQ(signedOut->failure(), QStringLiteral("Not signed in."));
}

TEST_F(Screenshot, WithoutASignedInFactoryItSaysSo)
{
    auto view = proof("/attachments/0a1b2c3d-0000-4000-8000-00000000abcd/unsigned.png");
    ASSERT_TRUE(settles(*view));
    EXPECT_EQ(view->failure(), QStringLiteral("Not signed in."));
}

} // namespace
} // namespace prooftest
