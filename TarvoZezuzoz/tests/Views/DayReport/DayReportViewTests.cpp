#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/DayReport/DayReportRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/Views/DayReport/DayReportView.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QImage>
#include <QStackedWidget>
#include <QTest>

#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;

Wire::ReportItem reportItem(std::string id, std::string title, std::optional<std::uint32_t> pr = std::nullopt,
                            std::optional<std::string> prUrl = std::nullopt)
{
    Wire::ReportItem item;
    item.id = std::move(id);
    item.title = std::move(title);
    item.goal = "Auth overhaul";
    item.pr = pr;
    item.prUrl = std::move(prUrl);
    return item;
}

Wire::DayReport reportOf(const QDate& day)
{
    Wire::DayReport report;
    report.since = DayReportRules::startOf(day);
    report.until = DayReportRules::startOf(day.addDays(1));
    report.sections = {Wire::ReportSection{"merged", "Merged", {reportItem("AUTH-12", "Rotate session keys", 412, "https://example.test/pr/412")}},
                       Wire::ReportSection{"pendingReview", "Waiting for review",
                                           {reportItem("BILL-3", "Invoice rounding", 77, "javascript:alert(1)"),
                                            reportItem("OPS-9", "Build machine images")}}};
    report.markdown = "# Day\n- AUTH-12";
    report.slack = "*Day* AUTH-12";
    return report;
}

class DayReportViewTest : public statetest::StateFixture {
protected:
    void SetUp() override
    {
        // Noon, so that a day's start is the same day in every zone the tests run in.
        clock.setWall(std::chrono::system_clock::time_point(
            std::chrono::milliseconds(QDateTime(QDate(2026, 3, 10), QTime(12, 0)).toMSecsSinceEpoch())));
    }
    DayReportView& page()
    {
        if (!m_page) {
            m_page = std::make_unique<DayReportView>(state());
            m_page->resize(1100, 760);
            m_page->show();
            QCoreApplication::processEvents();
        }
        return *m_page;
    }
    QWidget* shownBody() { return page().findChild<QStackedWidget*>()->currentWidget(); }
    QAbstractButton* button(const char* name) { return page().findChild<QAbstractButton*>(QString::fromLatin1(name)); }
    // The report.get frames the factory received, as JSON.
    std::vector<boost::json::value> requests(const livetest::FakeSocket& socket)
    {
        std::vector<boost::json::value> found;
        for (const auto& frame : sent(socket))
            if (frame.as_object().at("type") == "report.get")
                found.push_back(frame);
        return found;
    }

    std::unique_ptr<DayReportView> m_page;
};

TEST_F(DayReportViewTest, SignedOutItAsksNothingAndSaysSo)
{
    EXPECT_EQ(shownBody()->objectName(), QStringLiteral("report.message"));
    EXPECT_EQ(page().findChild<ThemedLabel*>(QStringLiteral("report.message"))->text(), QStringLiteral("Sign in to see your day report."));
    EXPECT_FALSE(button("report.today")->isEnabled());
    EXPECT_FALSE(button("report.after")->isEnabled());
    QTest::mouseClick(button("report.before"), Qt::LeftButton);
    EXPECT_EQ(page().day(), QDate(2026, 3, 9));
    EXPECT_TRUE(button("report.today")->isEnabled());
}

TEST_F(DayReportViewTest, AsksForTheDayItShowsAndIgnoresAnAnswerForAnotherDay)
{
    livetest::FakeSocket socket = live();
    page();
    ASSERT_TRUE(livetest::waitUntil([&] { return requests(socket).size() == 1; }));
    const QDate today(2026, 3, 10);
    EXPECT_EQ(requests(socket).front(),
              livetest::json(R"({"type":"report.get","since":)" + std::to_string(DayReportRules::startOf(today)) + R"(,"until":)" +
                   std::to_string(DayReportRules::startOf(today.addDays(1))) + "}"));
    EXPECT_EQ(shownBody()->objectName(), QStringLiteral("report.loading"));
    QTest::mouseClick(button("report.before"), Qt::LeftButton);
    ASSERT_TRUE(livetest::waitUntil([&] { return requests(socket).size() == 2; }));
    // The late answer for today arrives while the day before is shown: it is not shown for it.
    deliver(socket, Wire::ServerToClient(Wire::ServerToClientReport{reportOf(today)}), [&] { return client().dayReport().has_value(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(shownBody()->objectName(), QStringLiteral("report.loading"));
    QTest::mouseClick(button("report.today"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_NE(shownBody()->objectName(), QStringLiteral("report.loading"));
    ASSERT_TRUE(livetest::waitUntil([&] { return requests(socket).size() == 3; })) << "today is asked for again";
}

TEST_F(DayReportViewTest, ShowsSectionsLinksOnlyForWebAddressesAndCopiesForTwoSeconds)
{
    livetest::FakeSocket socket = live();
    page();
    const QDate today(2026, 3, 10);
    deliver(socket, Wire::ServerToClient(Wire::ServerToClientReport{reportOf(today)}), [&] { return client().dayReport().has_value(); });
    QCoreApplication::processEvents();
    ASSERT_NE(page().findChild<QWidget*>(QStringLiteral("report.section.merged")), nullptr);
    const QWidget* pending = page().findChild<QWidget*>(QStringLiteral("report.section.pendingReview"));
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->findChild<ThemedLabel*>(QStringLiteral("report.count"))->text(), QStringLiteral("2"));
    const QWidget* merged = page().findChild<QWidget*>(QStringLiteral("report.item.AUTH-12"));
    EXPECT_NE(qobject_cast<const QAbstractButton*>(merged->findChild<QWidget*>(QStringLiteral("report.pr"))), nullptr) << "an https link";
    const QWidget* unsafe = page().findChild<QWidget*>(QStringLiteral("report.item.BILL-3"));
    EXPECT_NE(qobject_cast<const ThemedLabel*>(unsafe->findChild<QWidget*>(QStringLiteral("report.pr"))), nullptr)
        << "another scheme is plain text";
    EXPECT_EQ(page().findChild<QWidget*>(QStringLiteral("report.item.OPS-9"))->findChild<QWidget*>(QStringLiteral("report.pr")), nullptr);

    using namespace SymbolLiterals;
    const auto* markdown = qobject_cast<const SecondaryButton*>(button("report.copyMarkdown"));
    ASSERT_NE(markdown, nullptr);
    EXPECT_EQ(markdown->symbol(), std::optional<Symbol>("doc.on.doc"_symbol)) << "the copy's symbol leads its title";
    QTest::mouseClick(button("report.copyMarkdown"), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("# Day\n- AUTH-12"));
    EXPECT_EQ(page().copied(), QStringLiteral("Markdown"));
    clock.advance(1s);
    QTest::mouseClick(button("report.copySlack"), Qt::LeftButton);
    EXPECT_EQ(page().copied(), QStringLiteral("Slack"));
    // The confirmation is the check symbol and its words, both in the approval colour.
    const QWidget* confirmation = page().findChild<QWidget*>(QStringLiteral("report.copied"));
    ASSERT_NE(confirmation, nullptr);
    EXPECT_TRUE(confirmation->isVisibleTo(&page()));
    const auto* words = confirmation->findChild<ThemedLabel*>(QStringLiteral("report.copiedText"));
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->text(), QStringLiteral("Copied for Slack"));
    EXPECT_EQ(words->color(), Theme::approve);
    const QList<SymbolView*> symbols = confirmation->findChildren<SymbolView*>();
    ASSERT_EQ(symbols.size(), 1);
    EXPECT_EQ(symbols.front()->symbol(), "checkmark"_symbol);
    EXPECT_EQ(symbols.front()->color(), Theme::approve);
    clock.advance(1500ms);
    EXPECT_EQ(page().copied(), QStringLiteral("Slack")) << "the first copy's timer leaves the second's confirmation";
    clock.advance(600ms);
    EXPECT_FALSE(page().copied().has_value());
}

// Each item leads with its task's id on a filled chip, in both schemes; the chip opens the task.
TEST_F(DayReportViewTest, EachItemLeadsWithAFilledTaskChipThatOpensTheTask)
{
    livetest::FakeSocket socket = live();
    deliver(socket, Wire::ServerToClient(Wire::ServerToClientReport{reportOf(QDate(2026, 3, 10))}),
            [&] { return client().dayReport().has_value(); });
    page();
    QCoreApplication::processEvents();
    for (const char* id : {"AUTH-12", "BILL-3", "OPS-9"}) {
        SCOPED_TRACE(id);
        const QWidget* row = page().findChild<QWidget*>(QStringLiteral("report.item.") + QLatin1String(id));
        ASSERT_NE(row, nullptr);
        auto* chip = row->findChild<QAbstractButton*>(QStringLiteral("report.task"));
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(chip->text(), QLatin1String(id));
        EXPECT_EQ(chip->toolTip(), QStringLiteral("Open ") + QLatin1String(id));
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            const QImage drawn = drawInScheme(page(), scheme);
            const QPoint inside = chip->mapTo(&page(), QPoint(2, chip->height() / 2));
            const QPoint beside = chip->mapTo(&page(), QPoint(-4, chip->height() / 2));
            EXPECT_NE(drawn.pixel(inside), drawn.pixel(beside)) << "the chip is filled where the page is not";
        }
    }
    QTest::mouseClick(page().findChild<QWidget*>(QStringLiteral("report.item.BILL-3"))->findChild<QAbstractButton*>(QStringLiteral("report.task")),
                      Qt::LeftButton);
    EXPECT_EQ(state().navigation().selectedTask(), "BILL-3");
}

TEST_F(DayReportViewTest, RendersAReport)
{
    livetest::FakeSocket socket = live();
    deliver(socket, Wire::ServerToClient(Wire::ServerToClientReport{reportOf(QDate(2026, 3, 10))}),
            [&] { return client().dayReport().has_value(); });
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("day-report"), [this] {
        auto view = std::make_unique<DayReportView>(state());
        view->resize(1000, 620);
        return view;
    }));
}

} // namespace
