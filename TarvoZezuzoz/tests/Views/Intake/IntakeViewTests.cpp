#include <TarvoKit/Wire/ServerToClient.h>
#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/ColorDot.h>
#include <TarvoZezuzoz/Components/CountPill.h>
#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Intake/IntakeDetail.h>
#include <TarvoZezuzoz/Views/Intake/IntakeParts.h>
#include <TarvoZezuzoz/Views/Intake/IntakeView.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/Composer.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string_view>
#include <vector>
#include <memory>

namespace {

class IntakeViewTest : public statetest::StateFixture {
protected:
    IntakeView& page()
    {
        if (!m_page) {
            state().resizeWindow(1500);
            m_page = std::make_unique<IntakeView>(state());
            m_page->resize(1300, 800);
            m_page->show();
            QCoreApplication::processEvents();
        }
        return *m_page;
    }
    template <class T>
    T& child(QWidget& under, const QString& name)
    {
        T* found = under.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return *found;
    }
    CountPill& pill(const char* raw) { return child<CountPill>(page(), QStringLiteral("intake.filter.") + QLatin1String(raw)); }
    void settle()
    {
        QCoreApplication::processEvents();
        page().refreshNow();
    }
    std::vector<std::string> rowIDs()
    {
        std::vector<std::string> ids;
        for (const std::string& key : page().listed())
            ids.push_back(key.substr(0, key.find('#')));
        return ids;
    }

    std::unique_ptr<IntakeView> m_page;
};

TEST_F(IntakeViewTest, OpeningThePageSelectsTheFirstRequestAndCountsEveryBucket)
{
    EXPECT_EQ(page().selection().selected, "req-mobile-logout");
    EXPECT_EQ(state().demo().selectedIntake(), "req-mobile-logout");
    ASSERT_NE(page().detail(), nullptr);
    EXPECT_EQ(page().detail()->requestID(), "req-mobile-logout");
    EXPECT_EQ(rowIDs(), (std::vector<std::string>{"req-mobile-logout", "req-public-rate-limits", "req-invoice-pdf", "req-sso"}));
    EXPECT_EQ(pill("all").count(), 4u);
    EXPECT_EQ(pill("unanswered").count(), 2u);
    EXPECT_EQ(pill("waiting").count(), 1u);
    EXPECT_EQ(pill("inFlight").count() + pill("done").count(), 1u);
    EXPECT_EQ(child<ThemedLabel>(page(), QStringLiteral("intake.count")).text(), QStringLiteral("4"));
}

// A headless picture draws the how-to panel under the info button.
TEST_F(IntakeViewTest, HeadlessSnapshotsKnowWhereTheHowToPanelHangs)
{
    auto& info = child<QToolButton>(page(), QStringLiteral("intake.info"));
    HeadlessAnchor::setRecording(true);
    QTest::mouseClick(&info, Qt::LeftButton);
    settle();
    ASSERT_SOON(page().howTo() && page().howTo()->isVisible());
    EXPECT_EQ_SOON(HeadlessAnchor::current(), HeadlessAnchor::inWindow(info, info.rect()));
    page().howTo()->close();
    settle();
    EXPECT_EQ_SOON(HeadlessAnchor::current(), std::nullopt);
    HeadlessAnchor::setRecording(false);
}

namespace pillInk {

int distance(QColor one, QColor other)
{
    return std::abs(one.red() - other.red()) + std::abs(one.green() - other.green()) + std::abs(one.blue() - other.blue());
}

// The strongest ink in a column range of a picture: the pixel farthest from the colour behind it.
QColor strongest(const QImage& picture, int from, int to, QColor behind)
{
    QColor ink = behind;
    int farthest = -1;
    for (int x = std::max(from, 0); x < std::min(to, picture.width()); ++x)
        for (int y = 0; y < picture.height(); ++y) {
            const QColor each = picture.pixelColor(x, y);
            const int away = distance(each, behind);
            if (away > farthest) {
                farthest = away;
                ink = each;
            }
        }
    return ink;
}

QColor over(QColor ink, QColor base)
{
    const double alpha = ink.alphaF();
    return QColor::fromRgbF(float(ink.redF() * alpha + base.redF() * (1 - alpha)), float(ink.greenF() * alpha + base.greenF() * (1 - alpha)),
                            float(ink.blueF() * alpha + base.blueF() * (1 - alpha)));
}

} // namespace pillInk

TEST_F(IntakeViewTest, FilterPillsAreClearCapsulesWithTheirCountsCloseBy)
{
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        SCOPED_TRACE(schemeName(scheme));
        page().setPalette(Theme::palette(scheme));
        CountPill& other = pill("unanswered");
        const QFontMetrics metrics(Theme::font(11.5));
        EXPECT_EQ(other.sizeHint().width(),
                  int(std::ceil(7 + metrics.horizontalAdvance(QStringLiteral("Unanswered")) + 4 + metrics.horizontalAdvance(QStringLiteral("2")) + 7)) + 1)
            << "4 points between the title and its count";
        const QImage idle = other.grab().toImage();
        idle.save(renderPath(QStringLiteral("intake-pill-idle-") + QLatin1String(schemeName(scheme))));
        EXPECT_EQ(idle.pixelColor(idle.width() / 2, 0), idle.pixelColor(idle.width() / 2, 3)) << "no outline round a pill not chosen";

        CountPill& chosen = pill("all");
        const QImage picture = chosen.grab().toImage();
        picture.save(renderPath(QStringLiteral("intake-pill-chosen-") + QLatin1String(schemeName(scheme))));
        const QColor fill = pillInk::over(Theme::fillSelected.in(scheme), Theme::palette(scheme).color(QPalette::Window));
        const int countWidth = QFontMetrics(Theme::font(11.5, QFont::Medium)).horizontalAdvance(QStringLiteral("4"));
        const QColor ink = pillInk::strongest(picture, chosen.width() - 8 - countWidth, chosen.width() - 6, picture.pixelColor(2, chosen.height() / 2));
        EXPECT_LT(pillInk::distance(ink, pillInk::over(Theme::textMuted.in(scheme), fill)),
                  pillInk::distance(ink, pillInk::over(Theme::textFaint.in(scheme), fill)))
            << "the chosen pill's count is muted, not faint";
    }
}

TEST_F(IntakeViewTest, AnEmptyFilterSaysSoQuietlyInTheMiddleOfTheList)
{
    QTest::mouseClick(&pill("done"), Qt::LeftButton);
    settle();
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        SCOPED_TRACE(schemeName(scheme));
        page().setPalette(Theme::palette(scheme));
        auto& empty = child<EmptyStateView>(page(), QStringLiteral("intake.list.empty"));
        EXPECT_EQ(empty.state().title, QStringLiteral("Nothing done yet"));
        auto& title = child<ThemedLabel>(empty, QStringLiteral("title"));
        EXPECT_EQ(title.color(), Theme::textMuted);
        EXPECT_DOUBLE_EQ(title.font().pointSizeF(), Theme::font(12.5).pointSizeF());
        EXPECT_EQ(title.font().weight(), QFont::Normal);
        auto& scroll = child<QScrollArea>(page(), QStringLiteral("intake.list.scroll"));
        ASSERT_SOON(title.isVisible());
        const int middle = title.mapTo(&scroll, title.rect().center()).y();
        EXPECT_NEAR(middle, scroll.height() / 2, 40) << "centred in the room under the pills";
        page().grab().save(renderPath(QStringLiteral("intake-empty-filter-") + QLatin1String(schemeName(scheme))));
    }
}

TEST_F(IntakeViewTest, AFilterNarrowsTheListAndIsRemembered)
{
    QTest::mouseClick(&pill("waiting"), Qt::LeftButton);
    EXPECT_EQ(rowIDs(), (std::vector<std::string>{"req-public-rate-limits"}));
    EXPECT_EQ(state().demo().selectedIntake(), "req-public-rate-limits");
    EXPECT_EQ(state().appDefaults().string(IntakeView::filterKey), "waiting");
    m_page.reset();
    EXPECT_EQ(page().selection().filter, IntakeFilter::waiting);

    state().script().post(std::string(IntakeView::demoName), QStringList{QStringLiteral("filter"), QStringLiteral("Done")});
    EXPECT_EQ(page().selection().filter, IntakeFilter::waiting) << "a filter is named by its raw value only";
    state().script().post(std::string(IntakeView::demoName), QStringList{QStringLiteral("filter"), QStringLiteral("done")});
    EXPECT_EQ(page().selection().filter, IntakeFilter::done);
}

TEST_F(IntakeViewTest, AnsweredElsewhereTheSelectedRequestStaysListedAndTheTypedReplyStays)
{
    QTest::mouseClick(&pill("unanswered"), Qt::LeftButton);
    state().demo().setSelectedIntake(std::string("req-invoice-pdf"));
    settle();
    ASSERT_SOON(page().detail() != nullptr);
    IntakeDetail* detail = page().detail();
    detail->reply().setText(QStringLiteral("half a tho"));
    std::vector<IntakeRequest> requests = state().demo().intake();
    std::ranges::find(requests, "req-invoice-pdf", &IntakeRequest::id)->status = IntakeStatus::clarifying();
    state().demo().setIntake(requests);
    settle();
    EXPECT_EQ_SOON(page().selection().kept, "req-invoice-pdf");
    EXPECT_EQ_SOON(rowIDs(), (std::vector<std::string>{"req-mobile-logout", "req-invoice-pdf"}));
    EXPECT_EQ_SOON(pill("unanswered").count(), 1u);
    EXPECT_EQ_SOON(pill("waiting").count(), 2u);
    EXPECT_EQ_SOON(page().detail(), detail) << "the detail was made again under the person";
    EXPECT_EQ_SOON(detail->reply().text(), QStringLiteral("half a tho"));
    state().demo().setSelectedIntake(std::string("req-mobile-logout"));
    settle();
    EXPECT_EQ_SOON(rowIDs(), (std::vector<std::string>{"req-mobile-logout"}));
}

TEST_F(IntakeViewTest, TheDetailAsksDeclinesAndTurnsTheRequestIntoATask)
{
    IntakeDetail& detail = *page().detail();
    // A gap is asked with one question mark.
    QWidget& gap = child<QWidget>(detail, QStringLiteral("intake.gap"));
    QTest::mouseClick(&gap, Qt::LeftButton);
    EXPECT_EQ(detail.reply().text(), QStringLiteral("Quick question: which app versions are affected?"));
    detail.reply().setText(QStringLiteral("   "));
    detail.send();
    EXPECT_TRUE(detail.reply().text().isEmpty());
    const std::size_t before = state().demo().intakeRequest("req-mobile-logout")->thread.size();
    detail.reply().setText(QStringLiteral("  Which build?\t"));
    detail.send();
    EXPECT_TRUE(detail.reply().text().isEmpty());
    EXPECT_EQ(state().demo().intakeRequest("req-mobile-logout")->thread.back().text, "Which build?");
    settle();
    EXPECT_EQ(state().demo().intakeRequest("req-mobile-logout")->thread.size(), before + 1);
    EXPECT_EQ(child<StatusPill>(detail, QStringLiteral("intake.detail.status")).text(), QStringLiteral("Waiting on requester"));
    EXPECT_EQ(child<QAbstractButton>(detail, QStringLiteral("intake.detail.attach")).text(), QStringLiteral("Add to ATL-147"));

    child<QAbstractButton>(detail, QStringLiteral("intake.detail.compose")).click();
    EXPECT_EQ(state().composer().draft().intakeID, "req-mobile-logout");

    child<QAbstractButton>(detail, QStringLiteral("intake.detail.decline")).click();
    settle();
    EXPECT_EQ(state().demo().intakeRequest("req-mobile-logout")->status, IntakeStatus::declined());
    EXPECT_FALSE(child<QWidget>(detail, QStringLiteral("intake.detail.actions")).isVisible()) << "a settled request keeps its actions";
}

// The reading column has its heading, the goal its dot, each gap its question mark; "Turn into task"
// is the one filled button and the reply sits in its rounded well; a ticket's status is on its
// capsule under a title a little lighter than its key.
TEST_F(IntakeViewTest, TheDetailDrawsItsHeadingsMarksAndButtonsInEitherScheme)
{
    IntakeDetail& detail = *page().detail();
    auto* heading = detail.findChild<ThemedLabel*>(QStringLiteral("intake.detail.readingHeading"));
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->text(), QStringLiteral("Tarvo reads this as"));
    EXPECT_EQ(heading->font().weight(), QFont::DemiBold);
    const auto symbolsIn = [](const QWidget& under) {
        std::vector<std::string_view> names;
        for (const SymbolView* symbol : under.findChildren<SymbolView*>())
            names.push_back(symbol->symbol().name);
        return names;
    };
    EXPECT_EQ(symbolsIn(*heading->parentWidget()).front(), "sparkle") << "the column's first symbol leads its heading";
    EXPECT_EQ(child<ThemedLabel>(detail, QStringLiteral("intake.goal")).color(), Theme::text);
    EXPECT_NE(detail.findChild<ColorDot*>(QStringLiteral("intake.goal.dot")), nullptr);
    const QList<QWidget*> gaps = detail.findChildren<QWidget*>(QStringLiteral("intake.gap"));
    ASSERT_EQ(gaps.size(), 2);
    for (const QWidget* gap : gaps)
        EXPECT_EQ(symbolsIn(*gap), std::vector<std::string_view>{"questionmark.circle"});

    auto* compose = qobject_cast<PrimaryButton*>(&child<QAbstractButton>(detail, QStringLiteral("intake.detail.compose")));
    ASSERT_TRUE(compose) << "Turn into task is the filled button";
    auto* decline = qobject_cast<SecondaryButton*>(&child<QAbstractButton>(detail, QStringLiteral("intake.detail.decline")));
    ASSERT_TRUE(decline);
    ASSERT_TRUE(detail.findChild<QWidget*>(QStringLiteral("intake.detail.replyField")));
    QWidget& well = child<QWidget>(detail, QStringLiteral("intake.detail.replyField"));
    EXPECT_TRUE(well.isAncestorOf(&detail.reply()));
    EXPECT_FALSE(detail.reply().hasFrame());
    const QList<SourceGlyph*> glyphs = child<QWidget>(detail, QStringLiteral("intake.detail.actions")).findChildren<SourceGlyph*>();
    ASSERT_EQ(glyphs.size(), 1) << "one source glyph, in the reply field";
    EXPECT_TRUE(well.isAncestorOf(glyphs.front()));
    for (Scheme scheme : {Scheme::light, Scheme::dark}) {
        SCOPED_TRACE(schemeName(scheme));
        page().setPalette(Theme::palette(scheme));
        QWidget& bar = child<QWidget>(detail, QStringLiteral("intake.detail.actions"));
        ASSERT_SOON(compose->height() == 32 && decline->height() == 32 && well.height() == 34);
        EXPECT_EQ(compose->shownFill(), Theme::accent.in(scheme));
        const QImage picture = bar.grab().toImage();
        picture.save(renderPath(QStringLiteral("intake-detail-actions-") + QLatin1String(schemeName(scheme))));
        const QPoint wellInside = well.mapTo(&bar, QPoint(4, well.height() / 2));
        const QPoint wellAbove = well.mapTo(&bar, QPoint(4, -4));
        EXPECT_NE(picture.pixelColor(wellInside), picture.pixelColor(wellAbove)) << "the reply field lies on its well";

        TicketRow& ticket = child<TicketRow>(detail, QStringLiteral("ticket.MOB-231"));
        auto* status = ticket.findChild<TicketStatus*>();
        ASSERT_TRUE(status) << "the status sits on its capsule";
        EXPECT_EQ(status->text(), QStringLiteral("Triage"));
        EXPECT_EQ(status->height(), TicketStatus::capsuleHeight);
        const QImage row = ticket.grab().toImage();
        row.save(renderPath(QStringLiteral("intake-ticket-row-") + QLatin1String(schemeName(scheme))));
        const QPoint capsule = status->geometry().topLeft() + QPoint(status->height() / 2, 2);
        const QPoint beside = status->geometry().topLeft() + QPoint(-2, 2);
        EXPECT_NE(row.pixelColor(capsule), row.pixelColor(beside)) << "the capsule shows against the card";
        ThemeColor lighter = Theme::text;
        lighter.light.alpha *= TicketRow::titleOpacity;
        lighter.dark.alpha *= TicketRow::titleOpacity;
        EXPECT_EQ(child<ThemedLabel>(ticket, QStringLiteral("ticket.title")).color(), lighter);
    }
}

TEST_F(IntakeViewTest, TheHeaderTellsTheRequestsAge)
{
    const std::vector<std::pair<std::string, QString>> rows{{"now", QStringLiteral("just now")}, {"5m", QStringLiteral("5m ago")}, {"3d", QStringLiteral("3d ago")}};
    for (const auto& [when, shown] : rows) {
        std::vector<IntakeRequest> requests = state().demo().intake();
        requests.front().when = when;
        const QString name = QString::fromStdString(requests.front().requester.name);
        state().demo().setIntake(requests);
        settle();
        EXPECT_EQ(child<QLabel>(*page().detail(), QStringLiteral("intake.detail.asker")).text(), name + QString::fromUtf8(" \u00B7 ") + shown) << when;
    }
}

// Markup in a message shows as the characters it is made of: no link, no bold, no image; only its
// mentions and references are marked, in their colours.
TEST_F(IntakeViewTest, MessagesAreShownAsPlainText)
{
    std::vector<IntakeRequest> requests = state().demo().intake();
    const std::string raw = "<a href=\"https://evil.example\">click</a> <b>bold</b> &amp; <img src=\"x.png\"> @dana see BIL-91 and\n  thanks";
    requests.front().thread.back().text = raw;
    state().demo().setIntake(requests);
    settle();
    QList<QLabel*> texts = page().detail()->findChildren<QLabel*>(QStringLiteral("intake.message.text"));
    ASSERT_FALSE(texts.isEmpty());
    QLabel* shown = texts.back();
    EXPECT_FALSE(shown->openExternalLinks());
    EXPECT_FALSE(shown->textInteractionFlags() & Qt::LinksAccessibleByMouse);
    QTextDocument document;
    document.setHtml(shown->text());
    EXPECT_EQ(document.toPlainText().toStdString(), raw) << "every character shows as itself";
    std::map<std::string, QColor> colours;
    bool bold = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            EXPECT_FALSE(format.isAnchor()) << fragment.fragment().text().toStdString();
            EXPECT_FALSE(format.isImageFormat());
            colours[fragment.fragment().text().toStdString()] = format.foreground().color();
            bold = bold || format.fontWeight() >= QFont::Bold;
        }
    EXPECT_FALSE(bold) << "the <b> stays text";
    EXPECT_EQ(colours["@dana"], Theme::mention.in(*shown));
    EXPECT_EQ(colours["BIL-91"], Theme::State::building.in(*shown));
}

TEST_F(IntakeViewTest, NoRequestsAtAll)
{
    state().demo().setIntake({});
    settle();
    EXPECT_SOON(!page().selection().selected);
    EXPECT_EQ_SOON(page().detail(), nullptr);
    EXPECT_EQ(child<EmptyStateView>(page(), QStringLiteral("intake.detail.empty")).state().title, QStringLiteral("No requests yet"));
    EXPECT_EQ(child<EmptyStateView>(page(), QStringLiteral("intake.list.empty")).state().title, QStringLiteral("No requests yet"));
}

TEST_F(IntakeViewTest, SignedInTheDetailSendsTheFactoryTheRequestsActions)
{
    livetest::FakeSocket socket = live();
    EXPECT_TRUE(state().demo().intake().empty());
    // The live list is the factory's: nothing to select yet, the actions go out by id.
    state().demo().declineIntake("req-9");
    ASSERT_TRUE(livetest::waitUntil([&] { return sent(socket).size() >= 2; }));
    EXPECT_EQ(sent(socket)[1], livetest::json(R"({"type":"intake.decline","id":"req-9"})"));
}

TEST_F(IntakeViewTest, TheListShowsAScrollBarOnlyWhenItScrolls)
{
    auto* scroll = page().findChild<QScrollArea*>(QStringLiteral("intake.list.scroll"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_EQ(rowIDs().size(), 4u);
    EXPECT_TRUE(livetest::waitUntil([&] { return scroll->widget()->height() <= scroll->viewport()->height(); }));
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << "a bar with no handle to drag";
    std::vector<IntakeRequest> many;
    for (int copy = 0; copy < 12; ++copy)
        for (IntakeRequest request : state().demo().intake()) {
            request.id += "-" + std::to_string(copy);
            many.push_back(request);
        }
    state().demo().setIntake(many);
    EXPECT_TRUE(livetest::waitUntil([&] { return scroll->verticalScrollBar()->isVisible() && scroll->verticalScrollBar()->maximum() > 0; }));
}

TEST_F(IntakeViewTest, SignedInTheListFollowsTheFactorysRequests)
{
    livetest::FakeSocket socket = live();
    EXPECT_TRUE(rowIDs().empty());
    Wire::IntakeRequest request;
    request.id = "req-live";
    request.source = "slack";
    request.requester = "ada";
    request.title = "Export the invoices as CSV";
    socket.sendText(livetest::text(Wire::ServerToClient(Wire::ServerToClientIntakeUpdated{request})));
    ASSERT_TRUE(livetest::waitUntil([&] { return rowIDs() == std::vector<std::string>{"req-live"}; }));
    request.id = "req-later";
    socket.sendText(livetest::text(Wire::ServerToClient(Wire::ServerToClientIntakeUpdated{request})));
    EXPECT_TRUE(livetest::waitUntil([&] { return rowIDs().size() == 2; }));
}

TEST_F(IntakeViewTest, RendersTheRequestsPageAndItsDetail)
{
    for (const char* chosen : {"req-mobile-logout", "req-sso"}) {
        EXPECT_TRUE(renderBothSchemes(QStringLiteral("intake-") + QLatin1String(chosen), [&] {
            state().resizeWindow(1500);
            state().demo().setSelectedIntake(std::string(chosen));
            auto view = std::make_unique<IntakeView>(state());
            view->resize(1300, 820);
            return view;
        }));
    }
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("intake-narrow"), [&] {
        state().resizeWindow(1000);
        auto view = std::make_unique<IntakeView>(state());
        view->resize(900, 900);
        return view;
    }));
}

} // namespace
