// The runner's change list: which releases it lists and how it titles them, the badges, the notes with
// their links kept to the web, the update it offers and sends, and the scripted demo's opening.

#include <TarvoZezuzoz/tests/Views/Machines/RunnerRowsFixture.h>

#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Components/EqualDigitsLabel.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>

namespace runnerchangessheettest {
namespace {

using namespace runnerrowstest;
using State = Wire::RunnerUpdateState;

const std::string latest = "1.3";

std::vector<Wire::RunnerRelease> feed()
{
    return {release("1.1", "2025-01-10T09:00:00Z", "- First steady release"),
            release("1.2", "2025-02-14T09:00:00.250Z",
                    "## Fixes\r\n- Sessions survive a **restart**\r\n  of the runner\r\n\r\nSee "
                    "[the guide](https://example.com/guide) or [this](file:///etc/passwd)."),
            release("1.3", "2025-03-05T23:30:00Z", "Faster `tmux` attach.")};
}

class RunnerChangesSheetTest : public RunnerRowsFixture {
protected:
    RunnerChangesSheet& open(const std::string& id = "m1")
    {
        const auto& machines = client().feed().machines();
        const auto found = std::ranges::find(machines, id, &Wire::Machine::id);
        const auto since = found == machines.end() ? std::optional<std::string>()
                                                   : RunnerChangesSheet::since(*found, client().feed().runnerLatest());
        m_sheet = std::make_unique<RunnerChangesSheet>(state(), id, since,
                                                       [this](const QUrl& url) { opened.push_back(url); });
        m_sheet->show();
        return *m_sheet;
    }

    // The versions of the listed releases, top to bottom.
    QStringList listedVersions()
    {
        QStringList versions;
        auto labels = m_sheet->findChildren<QLabel*>(QStringLiteral("runnerChanges.version"));
        std::ranges::sort(labels, {}, [&](QLabel* label) { return label->mapTo(m_sheet.get(), QPoint()).y(); });
        for (auto* label : labels)
            versions << QTextDocumentFragment::fromHtml(label->text()).toPlainText();
        return versions;
    }

    // The badges of one release's heading.
    QStringList badgesOf(const std::string& version)
    {
        QStringList badges;
        auto* section = part(*m_sheet, QStringLiteral("runnerChanges.release.") + QString::fromStdString(version));
        if (!section)
            return {QStringLiteral("(no release)")};
        if (section->findChild<QWidget*>(QStringLiteral("runnerChanges.latest")))
            badges << QStringLiteral("Latest");
        if (section->findChild<QWidget*>(QStringLiteral("runnerChanges.runningHere")))
            badges << QStringLiteral("Running here");
        return badges;
    }

    QStringList blocksOf(const std::string& version)
    {
        QStringList texts;
        auto* section = part(*m_sheet, QStringLiteral("runnerChanges.release.") + QString::fromStdString(version));
        for (auto* label : section->findChildren<QLabel*>(QStringLiteral("runnerChanges.block")))
            texts << label->text();
        return texts;
    }

    // The header's versions are set in digits of one width.
    static QString versionLineOf(QWidget& sheet)
    {
        auto* line = sheet.findChild<EqualDigitsLabel*>(QStringLiteral("runnerChanges.versionLine"));
        return line && line->isVisibleTo(&sheet) ? line->text() : QStringLiteral("(absent)");
    }

    bool refreshed(const std::function<bool()>& done) { return waitUntil(done); }

    std::unique_ptr<RunnerChangesSheet> m_sheet;
    std::vector<QUrl> opened;
};

TEST_F(RunnerChangesSheetTest, AMachineTwoReleasesBehindSeesBothAndTheOneItRuns)
{
    auto socket = live(organisation({machine("m1", "1.1")}, latest, feed()));
    auto& sheet = open();
    EXPECT_EQ(textOf(sheet, QStringLiteral("runnerChanges.title")), QStringLiteral("What's New in the Runner"));
    EXPECT_EQ(versionLineOf(sheet), QStringLiteral("1.1 → 1.3"));
    EXPECT_EQ(textOf(sheet, QStringLiteral("runnerChanges.rangeTitle")), QStringLiteral("Changes since 1.1 · 2 releases"));
    EXPECT_EQ(textOf(sheet, QStringLiteral("runnerChanges.rangeLine")), QStringLiteral("1.2 to 1.3, newest first"));
    EXPECT_EQ(listedVersions(), (QStringList{QStringLiteral("1.3"), QStringLiteral("1.2"), QStringLiteral("1.1")}));
    EXPECT_EQ(badgesOf("1.3"), QStringList{QStringLiteral("Latest")});
    EXPECT_EQ(badgesOf("1.1"), QStringList{QStringLiteral("Running here")});
    EXPECT_FALSE(part(sheet, QStringLiteral("runnerChanges.showAll"))) << "every release is listed already";
    EXPECT_EQ(buttons(sheet).filter(QStringLiteral("Later")).size(), 1);
    EXPECT_TRUE(shown(sheet, QStringLiteral("runnerChanges.update")));
}

// The width each character of a label's rich text takes, laid out in the label's font as the label
// lays it out.
std::vector<double> advancesOf(const QLabel& label)
{
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(label.font());
    document.setHtml(label.text());
    document.adjustSize();
    const QTextBlock block = document.firstBlock();
    const QTextLine line = block.layout()->lineAt(0);
    // The block's length counts the paragraph's end too.
    const int characters = block.length() - 1;
    std::vector<double> advances;
    for (int at = 0; at < characters; ++at)
        advances.push_back(line.cursorToX(at + 1) - line.cursorToX(at));
    return advances;
}

// A release's version is set in digits of one width even where the font's own digits differ, and a
// drag across it still selects it for copying.
TEST_F(RunnerChangesSheetTest, EachVersionTakesDigitsOfOneWidthAndCanBeSelected)
{
    const QFont before = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("Inter")));
    const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
    const QFont heading = Theme::font(15, QFont::DemiBold);
    ASSERT_EQ(QFontInfo(heading).family(), QStringLiteral("Inter")) << "the test needs the Inter font (fonts-inter)";
    ASSERT_NE(QFontMetricsF(heading).horizontalAdvance(QLatin1Char('1')), QFontMetricsF(heading).horizontalAdvance(QLatin1Char('3')))
        << "a font whose own digits differ";
    auto socket = live(organisation({machine("m1", "1.1")}, latest, feed()));
    auto& sheet = open();
    const auto labels = sheet.findChildren<QLabel*>(QStringLiteral("runnerChanges.version"));
    ASSERT_EQ(labels.size(), 3);
    std::vector<double> digits;
    for (QLabel* label : labels) {
        const QString version = QTextDocumentFragment::fromHtml(label->text()).toPlainText();
        SCOPED_TRACE(version.toStdString());
        const std::vector<double> advances = advancesOf(*label);
        ASSERT_EQ(advances.size(), std::size_t(version.size()));
        for (qsizetype at = 0; at < version.size(); ++at)
            if (version[at].isDigit())
                digits.push_back(advances[std::size_t(at)]);

        ASSERT_TRUE(label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        ASSERT_TRUE(waitUntil([&] { return label->isVisible() && label->width() > 0; }));
        const QPoint start(1, label->height() / 2);
        const QPoint end(label->width() - 1, label->height() / 2);
        QTest::mousePress(label, Qt::LeftButton, {}, start);
        QMouseEvent drag(QEvent::MouseMove, QPointF(end), QPointF(label->mapToGlobal(end)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &drag);
        QTest::mouseRelease(label, Qt::LeftButton, {}, end);
        EXPECT_EQ(label->selectedText(), version) << "a drag across the version selects it";
    }
    ASSERT_EQ(digits.size(), 6U);
    for (const double advance : digits)
        EXPECT_NEAR(advance, digits.front(), 0.01) << "every digit as wide as the others";
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("runnerrows-changes-equal-digits"), [&] {
        auto shown = std::make_unique<RunnerChangesSheet>(state(), "m1", std::string("1.1"));
        shown->show();
        return shown;
    }));
}

// The two badges are outlined in the accent and clear inside, so the heading's version stays the
// strongest mark of the line, in either scheme.
TEST_F(RunnerChangesSheetTest, TheBadgesAreOutlinedNotFilled)
{
    auto socket = live(organisation({machine("m1", "1.3")}, latest, feed()));
    auto& sheet = open();
    for (const QString& name : {QStringLiteral("runnerChanges.latest"), QStringLiteral("runnerChanges.runningHere")}) {
        auto* badge = sheet.findChild<CapsuleBadge*>(name);
        ASSERT_TRUE(badge) << name.toStdString();
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            SCOPED_TRACE(name.toStdString() + " " + schemeName(scheme));
            const QImage drawn = drawInScheme(*badge, scheme);
            const QColor ground = Theme::palette(scheme).color(QPalette::Window);
            const QColor inside = drawn.pixelColor(4, drawn.height() / 2);
            EXPECT_EQ(inside.rgb(), ground.rgb()) << "inside the outline the sheet shows through";
            const QColor edge = drawn.pixelColor(drawn.width() / 2, 0);
            const QColor accent = Theme::accent.in(scheme);
            EXPECT_GT(std::abs(edge.red() - ground.red()) + std::abs(edge.green() - ground.green()) + std::abs(edge.blue() - ground.blue()), 60)
                << "the outline stands out: " << edge.name().toStdString() << " on " << ground.name().toStdString()
                << ", accent " << accent.name().toStdString();
        }
    }
}

TEST_F(RunnerChangesSheetTest, TheListFollowsTheMachineAndTheFeed)
{
    struct Row {
        const char* name;
        Wire::Machine machine;
        std::vector<Wire::RunnerRelease> releases;
        QStringList versions;
        QString title;
        QString versionLine;
    };
    const std::vector<Row> rows = {
        {"one behind", machine("m1", "1.2"), feed(), {QStringLiteral("1.3"), QStringLiteral("1.2")},
         QStringLiteral("Runner 1.3"), QStringLiteral("1.2 → 1.3")},
        {"on the latest", machine("m1", "1.3"), feed(), {QStringLiteral("1.3")},
         QStringLiteral("studio runs 1.3, the latest release"), QStringLiteral("1.3")},
        {"a version not in the feed", machine("m1", "1.2.5"), feed(), {QStringLiteral("1.3")},
         QStringLiteral("Runner 1.3"), QStringLiteral("1.2.5 → 1.3")},
        {"no version", machine("m1", std::nullopt), feed(),
         {QStringLiteral("1.3"), QStringLiteral("1.2"), QStringLiteral("1.1")},
         QStringLiteral("Changes up to 1.3 · 3 releases"), QStringLiteral("1.3")},
        {"freshly updated", [] {
             auto updated = machine("m1", "1.3");
             updated.update = update(State::updated, "1.3", std::nullopt, "1.1");
             return updated;
         }(),
         feed(), {QStringLiteral("1.3"), QStringLiteral("1.2")},
         QStringLiteral("Changes since 1.1 · 2 releases"), QStringLiteral("1.1 → 1.3")},
    };
    auto socket = live(organisation({}, latest, feed()));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        present(socket, organisation({row.machine}, latest, row.releases));
        auto& sheet = open();
        EXPECT_EQ(listedVersions(), row.versions);
        EXPECT_EQ(textOf(sheet, QStringLiteral("runnerChanges.rangeTitle")), row.title);
        EXPECT_EQ(versionLineOf(sheet), row.versionLine);
    }
}

TEST(RunnerChangesListing, ReleasesBetweenTheVersionsNewestFirstEqualOnesInFeedOrder)
{
    const std::vector<Wire::RunnerRelease> feed = {release("1.2"), release("1.3-beta"), release("1.2.0"), release("1.3"),
                                                   release("1.1"), release("1.4")};
    using Version = std::optional<std::string>;
    struct Row {
        const char* name;
        Version since;
        Version latest;
        Version running;
        bool showAll;
        std::vector<std::string> versions;
    };
    const std::vector<Row> rows = {
        {"every release", "1.2", "1.3", "1.2", true, {"1.4", "1.3-beta", "1.3", "1.2", "1.2.0", "1.1"}},
        {"after its version, up to the latest, closed by its own", "1.1", "1.3", "1.1",
         false, {"1.3-beta", "1.3", "1.2", "1.2.0", "1.1"}},
        {"an equal version is not newer", "1.2.0", "1.3", "1.2.0", false, {"1.3-beta", "1.3", "1.2.0"}},
        {"no version: everything up to the latest", std::nullopt, "1.3", std::nullopt, false,
         {"1.3-beta", "1.3", "1.2", "1.2.0", "1.1"}},
        {"no latest: everything after its version", "1.3", std::nullopt, "1.3", false, {"1.4", "1.3"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> versions;
        for (const auto& listed : RunnerChangesSheet::listed(feed, row.since, row.latest, row.running, row.showAll))
            versions.push_back(listed.version);
        EXPECT_EQ(versions, row.versions);
    }
}

TEST_F(RunnerChangesSheetTest, ShowAllListsEveryReleaseAndBackAgain)
{
    auto releases = feed();
    releases.insert(releases.begin(), release("1.0"));
    auto socket = live(organisation({machine("m1", "1.2")}, latest, releases));
    auto& sheet = open();
    EXPECT_EQ(textOf(sheet, QStringLiteral("runnerChanges.showAll")), QStringLiteral("(absent)"));
    auto* toggle = part<QAbstractButton>(sheet, QStringLiteral("runnerChanges.showAll"));
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->text(), QStringLiteral("Show all releases"));
    click(sheet, QStringLiteral("runnerChanges.showAll"));
    ASSERT_TRUE(refreshed([&] { return listedVersions().size() == 4; }));
    EXPECT_EQ(textOf(sheet, QStringLiteral("runnerChanges.rangeTitle")), QStringLiteral("Every runner release · 4 releases"));
    EXPECT_EQ(textOf(sheet, QStringLiteral("runnerChanges.rangeLine")), QStringLiteral("1.0 to 1.3, newest first"));
    EXPECT_EQ(part<QAbstractButton>(sheet, QStringLiteral("runnerChanges.showAll"))->text(), QStringLiteral("Show fewer"));
    click(sheet, QStringLiteral("runnerChanges.showAll"));
    ASSERT_TRUE(refreshed([&] { return listedVersions().size() == 2; }));
}

TEST_F(RunnerChangesSheetTest, NotesKeepTheirShapeAndOnlyWebLinks)
{
    auto socket = live(organisation({machine("m1", "1.1")}, latest, feed()));
    auto& sheet = open();
    const QStringList notes = blocksOf("1.2");
    ASSERT_EQ(notes.size(), 3) << notes.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(notes[0], QStringLiteral("Fixes"));
    EXPECT_TRUE(notes[1].endsWith(QStringLiteral("•</span>&nbsp;&nbsp;Sessions survive a <b>restart</b> of the runner")))
        << notes[1].toStdString();
    EXPECT_TRUE(notes[2].contains(QStringLiteral("<a href=\"https://example.com/guide\" style=\"color:")));
    EXPECT_TRUE(notes[2].contains(QStringLiteral(">the guide</a>")));
    EXPECT_FALSE(notes[2].contains(QStringLiteral("file:"))) << "a file link stays plain text";
    EXPECT_TRUE(blocksOf("1.3").front().contains(QStringLiteral("<code>tmux</code>")));

    auto* link = part<QLabel>(sheet, QStringLiteral("runnerChanges.block"));
    ASSERT_TRUE(link);
    for (auto* label : sheet.findChildren<QLabel*>(QStringLiteral("runnerChanges.block")))
        if (label->text().contains(QStringLiteral("<a href")))
            link = label;
    emit link->linkActivated(QStringLiteral("file:///etc/passwd"));
    emit link->linkActivated(QStringLiteral("javascript:alert(1)"));
    emit link->linkActivated(QStringLiteral("mailto:ops@example.com"));
    emit link->linkActivated(QStringLiteral("https://example.com/guide"));
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QStringLiteral("https://example.com/guide"))});
}

TEST_F(RunnerChangesSheetTest, AReleaseWithoutNotesSaysSo)
{
    auto socket = live(organisation({machine("m1", "1.2")}, latest,
                                    {release("1.2"), release("1.3", std::nullopt, " \r\n ")}));
    auto& sheet = open();
    EXPECT_EQ(sheet.findChildren<QLabel*>(QStringLiteral("runnerChanges.noNotes")).size(), 2);
    EXPECT_EQ(textOf(sheet, QStringLiteral("runnerChanges.rangeLine")), QStringLiteral("(absent)"))
        << "a release without a day has no second line";
}

TEST_F(RunnerChangesSheetTest, AnEmptyFeedSaysSoAndStillOffersTheUpdate)
{
    auto socket = live(organisation({machine("m1", "1.2")}, latest, {}));
    auto& sheet = open();
    EXPECT_TRUE(shown(sheet, QStringLiteral("runnerChanges.empty")));
    EXPECT_FALSE(part(sheet, QStringLiteral("runnerChanges.scroll")));
    EXPECT_TRUE(shown(sheet, QStringLiteral("runnerChanges.later")));
    EXPECT_TRUE(shown(sheet, QStringLiteral("runnerChanges.update")));
}

TEST_F(RunnerChangesSheetTest, UpdateIsOfferedOnlyToAManagerOfABehindOnlineMachine)
{
    struct Row {
        const char* name;
        Wire::Machine machine;
        bool offered;
    };
    const std::vector<Row> rows = {
        {"behind and online", machine("m1", "1.2"), true},
        {"offline", machine("m1", "1.2", false), false},
        {"on the latest", machine("m1", "1.3"), false},
        {"someone else's", machine("m1", "1.2", true, "mira"), false},
    };
    auto socket = live(organisation({}, latest, feed()));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        present(socket, organisation({row.machine}, latest, feed()));
        auto& sheet = open();
        EXPECT_EQ(shown(sheet, QStringLiteral("runnerChanges.update")), row.offered);
    }
}

TEST_F(RunnerChangesSheetTest, UpdateSendsOneMachineUpdateAndCloses)
{
    auto socket = live(organisation({machine("m1", "1.2")}, latest, feed()));
    auto& sheet = open();
    auto* update = part<QWidget>(sheet, QStringLiteral("runnerChanges.update"));
    ASSERT_TRUE(update);
    EXPECT_EQ(update->toolTip(),
              QStringLiteral("Download, verify and restart into the latest runner. Sessions in tmux keep running."));
    click(sheet, QStringLiteral("runnerChanges.update"));
    ASSERT_TRUE(waitUntil([&] { return sentOfType(socket, "machine.update").size() == 1; }));
    EXPECT_EQ(sentOfType(socket, "machine.update").front(),
              boost::json::parse(R"({"type":"machine.update","machine":"m1","version":"1.3"})"));
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

TEST_F(RunnerChangesSheetTest, LaterAndEscapeCloseWithoutSending)
{
    auto socket = live(organisation({machine("m1", "1.2")}, latest, feed()));
    auto& sheet = open();
    click(sheet, QStringLiteral("runnerChanges.later"));
    EXPECT_FALSE(sheet.isVisible());
    auto& again = open();
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_FALSE(again.isVisible());
    EXPECT_TRUE(sentOfType(socket, "machine.update").empty());
}

TEST_F(RunnerChangesSheetTest, ANewReleaseShowsWhileTheSheetIsOpen)
{
    auto socket = live(organisation({machine("m1", "1.2")}, "1.3", feed()));
    open();
    auto releases = feed();
    releases.push_back(release("1.4", "2025-04-01T08:00:00Z", "New."));
    present(socket, organisation({machine("m1", "1.2")}, "1.4", releases));
    ASSERT_TRUE(refreshed([&] { return listedVersions().size() == 3; }));
    EXPECT_EQ(listedVersions().front(), QStringLiteral("1.4"));
    EXPECT_EQ(versionLineOf(*m_sheet), QStringLiteral("1.2 → 1.4"));
}

TEST_F(RunnerChangesSheetTest, TheDemoOpensTheSheetOfItsMachineOnly)
{
    auto socket = live(organisation({machine("m1", "1.1"), machine("m2", "1.2")}, latest, feed()));
    QWidget host;
    host.show();
    RunnerChangesPresenter presenter(state(), "m1", &host);
    state().script().post(RunnerChangesSheet::demoOpen, QStringLiteral("m2"), {{QStringLiteral("all"), true}});
    EXPECT_FALSE(presenter.sheet());
    state().script().post(RunnerChangesSheet::demoOpen, QStringLiteral("m1"));
    ASSERT_TRUE(presenter.sheet());
    EXPECT_FALSE(presenter.sheet()->showsAll());
    state().script().post(RunnerChangesSheet::demoOpen, QStringLiteral("m2"), {{QStringLiteral("all"), true}});
    EXPECT_FALSE(presenter.sheet()->showsAll()) << "another machine's demo";
    state().script().post(RunnerChangesSheet::demoOpen, QStringLiteral("m1"), {{QStringLiteral("all"), QStringLiteral("yes")}});
    EXPECT_FALSE(presenter.sheet()->showsAll()) << "only a true flag shows all";
    state().script().post(RunnerChangesSheet::demoOpen, QStringLiteral("m1"), {{QStringLiteral("all"), true}});
    EXPECT_TRUE(presenter.sheet()->showsAll());
    state().script().post(RunnerChangesSheet::demoOpen, QStringLiteral("m1"), {{QStringLiteral("all"), false}});
    EXPECT_TRUE(presenter.sheet()->showsAll()) << "the demo never turns it back off";
    presenter.sheet()->close();
    ASSERT_TRUE(waitUntil([&] { return presenter.sheet() == nullptr; }));
}

TEST_F(RunnerChangesSheetTest, ThePresenterStartsTheListAfterTheVersionTheMachineCameFrom)
{
    auto updated = machine("m1", "1.3");
    updated.update = update(State::updated, "1.3", std::nullopt, "1.1");
    auto socket = live(organisation({updated}, latest, feed()));
    QWidget host;
    host.show();
    RunnerChangesPresenter presenter(state(), "m1", &host);
    presenter.open();
    ASSERT_TRUE(presenter.sheet());
    EXPECT_EQ(textOf(*presenter.sheet(), QStringLiteral("runnerChanges.rangeTitle")),
              QStringLiteral("Changes since 1.1 · 2 releases"));
    presenter.open();
    EXPECT_EQ(host.findChildren<RunnerChangesSheet*>().size(), 1u) << "one sheet at a time";
}

TEST_F(RunnerChangesSheetTest, Renders)
{
    auto socket = live(organisation({}, latest, feed()));
    const std::vector<std::pair<QString, std::vector<Wire::RunnerRelease>>> cases = {
        {QStringLiteral("behind"), feed()},
        {QStringLiteral("empty"), {}},
    };
    for (const auto& [name, releases] : cases) {
        present(socket, organisation({machine("m1", "1.1")}, latest, releases));
        EXPECT_TRUE(renderBothSchemes(QStringLiteral("runnerrows-changes-") + name, [&] {
            auto sheet = std::make_unique<RunnerChangesSheet>(state(), "m1", std::string("1.1"));
            sheet->show();
            return sheet;
        }));
    }
}

} // namespace
} // namespace runnerchangessheettest
