#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Models/Proofs/CriterionText.h>
#include <TarvoZezuzoz/Views/Proofs/CriterionMark.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/tests/Views/Proofs/ProofsFixture.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <cstdlib>
#include <utility>
#include <vector>

namespace prooftest {
namespace {

const std::string longText = "The exported report lists every invoice of the month with its customer, its amount, its tax and "
                             "the day it was paid, in the order the customer sees them on the statement";

class CriterionRows : public ProofsFixture {
protected:
    // A row in a building task, second in its list, alone in a window `width` wide.
    CriterionRow& rowOf(const DoneCriterion& criterion, int width = 560)
    {
        m_task = provingTask(TaskState::building);
        m_task.doneWhen[1] = criterion;
        m_row = std::make_unique<CriterionRow>(state(), "A-1", 1);
        m_row->bind(m_task, criterion);
        return shown(m_row, width);
    }
    void rebind(const DoneCriterion& criterion)
    {
        m_task.doneWhen[1] = criterion;
        m_row->bind(m_task, criterion);
        settle();
    }
    template <class Widget>
    Widget& named(const char* name) const
    {
        auto* found = m_row->findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    ZezuzozTask m_task;
    std::unique_ptr<CriterionRow> m_row;
};

// A widget as drawn on nothing: each pixel is its ink at the coverage its shapes give it.
QImage inkOf(QWidget& widget)
{
    QImage ink(widget.size(), QImage::Format_ARGB32);
    ink.fill(Qt::transparent);
    widget.render(&ink, QPoint(), QRegion(), QWidget::RenderFlags());
    return ink;
}

struct Ink {
    QColor strongest = QColor(0, 0, 0, 0);
    int pixels = 0;
};

Ink measured(const QImage& ink)
{
    Ink found;
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x) {
            const QColor pixel = ink.pixelColor(x, y);
            found.pixels += pixel.alpha() > 0 ? 1 : 0;
            if (pixel.alpha() > found.strongest.alpha())
                found.strongest = pixel;
        }
    return found;
}

bool closeTo(const QColor& seen, const QColor& wanted)
{
    return std::abs(seen.red() - wanted.red()) <= 3 && std::abs(seen.green() - wanted.green()) <= 3 &&
           std::abs(seen.blue() - wanted.blue()) <= 3;
}

struct MarkCase {
    const char* name;
    DoneCriterion criterion;
    ThemeColor ink;
    // A thin ring or arc, rather than a filled seal.
    bool hollow;
    bool turning;
};

const std::vector<MarkCase>& markCases()
{
    static const std::vector<MarkCase> cases{
        {"waiting", criterion("Exports", Kind::tests, Status::pending), Theme::textFaint, true, false},
        {"collecting", criterion("Exports", Kind::tests, Status::proving), Theme::textMuted, true, true},
        {"proven", criterion("Exports", Kind::tests, Status::proven, DoneCriterion::Tests{"e2e", 3, 0}), Theme::State::merged, false, false},
        {"attested", criterion("Exports", Kind::tests, Status::proven, DoneCriterion::Attested{"ana", "seen", "now"}), Theme::State::merged,
         false, false},
        {"failed", criterion("Exports", Kind::tests, Status::failed, DoneCriterion::Tests{"e2e", 2, 1}), Theme::State::cancelled, false,
         false},
    };
    return cases;
}

TEST_F(CriterionRows, EachStatusHasAMarkOfItsOwnInItsColourInBothSchemes)
{
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        std::vector<QImage> drawn;
        for (const MarkCase& each : markCases()) {
            SCOPED_TRACE(std::string(each.name) + " in " + schemeName(scheme));
            rowOf(each.criterion).setPalette(Theme::palette(scheme));
            auto& mark = named<CriterionMark>("criterion.icon");
            EXPECT_SOON(closeTo(measured(inkOf(mark)).strongest, each.ink.in(scheme)));
            const QImage ink = inkOf(mark);
            EXPECT_GT(measured(ink).strongest.alpha(), 150);
            EXPECT_EQ(measured(ink).pixels < 120, each.hollow) << measured(ink).pixels << " pixels inked";
            EXPECT_EQ_SOON(mark.isTurning(), each.turning);
            drawn.push_back(ink);
        }
        for (std::size_t first = 0; first < drawn.size(); ++first)
            for (std::size_t second = first + 1; second < drawn.size(); ++second)
                EXPECT_NE(drawn[first], drawn[second]) << markCases()[first].name << " and " << markCases()[second].name << " look alike";
    }
}

TEST_F(CriterionRows, AMarkFollowsTheSchemeAndItsStatusInPlace)
{
    CriterionRow& row = rowOf(markCases()[1].criterion);
    auto& mark = named<CriterionMark>("criterion.icon");
    for (const Scheme scheme : {Scheme::dark, Scheme::light, Scheme::dark}) {
        row.setPalette(Theme::palette(scheme));
        EXPECT_SOON(closeTo(measured(inkOf(mark)).strongest, Theme::textMuted.in(scheme))) << schemeName(scheme);
    }
    rebind(markCases()[2].criterion);
    EXPECT_EQ(&named<CriterionMark>("criterion.icon"), &mark);
    EXPECT_SOON(closeTo(measured(inkOf(mark)).strongest, Theme::State::merged.in(Scheme::dark)));
    EXPECT_EQ_SOON(mark.isTurning(), false);
}

struct TextCase {
    const char* name;
    const char* text;
    Qt::TextFormat format;
    // What a person reads, and copies when selecting it all.
    const char* read;
};

TEST_F(CriterionRows, TextIsReadAsMarkdownOnlyWhenItHoldsSome)
{
    const TextCase cases[] = {
        {"a plain sentence", "Invoices list loads, fast (under a second)!", Qt::PlainText, "Invoices list loads, fast (under a second)!"},
        {"strong emphasis", "Export button is **bold**", Qt::MarkdownText, "Export button is bold"},
        {"emphasis", "Export is _quick_", Qt::MarkdownText, "Export is quick"},
        {"a link", "See [the docs](https://example.com/docs)", Qt::MarkdownText, "See the docs"},
        {"code", "Run `make check` cleanly", Qt::MarkdownText, "Run make check cleanly"},
        {"an entity", "Fish &amp; chips", Qt::MarkdownText, "Fish & chips"},
        {"an escape", "Stars \\*stay\\*", Qt::MarkdownText, "Stars *stay*"},
        {"a list item", "- one thing", Qt::MarkdownText, "one thing"},
    };
    for (const TextCase& each : cases) {
        SCOPED_TRACE(each.name);
        rowOf(criterion(each.text, Kind::screenshot, Status::pending));
        auto& text = named<QLabel>("criterion.text");
        EXPECT_EQ(text.textFormat(), each.format);
        text.setSelection(0, int(QString::fromUtf8(each.read).size()));
        EXPECT_EQ(text.selectedText(), QString::fromUtf8(each.read));
    }
}

// A reference label that reads the text as Markdown, set as the row's text is.
std::unique_ptr<ThemedLabel> markdownLabel(const QLabel& like)
{
    auto label = std::make_unique<ThemedLabel>(QString(), Theme::text, like.font());
    label->setTextFormat(Qt::MarkdownText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(like.textInteractionFlags());
    label->setPalette(like.palette());
    label->setText(like.text());
    return label;
}

TEST_F(CriterionRows, APlainTextLooksAndWrapsAsItsMarkdownWould)
{
    rowOf(criterion(longText, Kind::screenshot, Status::pending), 320);
    auto& text = named<QLabel>("criterion.text");
    ASSERT_EQ(text.textFormat(), Qt::PlainText);
    const std::unique_ptr<ThemedLabel> reference = markdownLabel(text);
    for (const int width : {180, 420}) {
        EXPECT_EQ(text.heightForWidth(width), reference->heightForWidth(width)) << width;
        text.resize(width, text.heightForWidth(width));
        reference->resize(text.size());
        EXPECT_EQ(inkOf(text), inkOf(*reference)) << width;
    }
}

// Whether the Markdown reader makes of `text` anything but one paragraph of it as written.
bool markdownChanges(const QString& text)
{
    QTextDocument plain;
    plain.setMarkdown(QStringLiteral("plain"));
    QTextDocument read;
    read.setMarkdown(text);
    if (read.toPlainText() != text || read.blockCount() != 1)
        return true;
    const QTextBlock block = read.firstBlock();
    if (block.blockFormat() != plain.firstBlock().blockFormat() || block.textList())
        return true;
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
        if (fragment.fragment().charFormat() != plain.firstBlock().begin().fragment().charFormat())
            return true;
    return false;
}

TEST_F(CriterionRows, TextCalledPlainIsWhatTheMarkdownReaderLeavesAsItIs)
{
    const char* plainSentences[] = {"Invoices list loads", "Works offline, even after a restart.", "Refund (partial) emails go out!",
                                    "Price is shown as € 5; tax = 20%", "It's \"quoted\" and it's fine"};
    for (const char* text : plainSentences) {
        EXPECT_FALSE(markdownChanges(QString::fromUtf8(text))) << text;
        EXPECT_FALSE(CriterionText::mayHoldMarkdown(text)) << text;
    }
    const char* marked[] = {"**bold**", "*it*", "_it_", "~~gone~~", "`code`", "[a](https://x.io)", "![shot](a.png)", "<b>raw</b>",
                            "&amp;", "a \\* b", "https://example.com", "see www.example.com", "mail ana@example.com", "# Heading",
                            "> quoted", "- item", "+ item", "1. first", "2) second", "    indented", " leading", "trailing ",
                            "two\nlines", "a\tb", "wide  gap", "<https://example.com>"};
    for (const char* text : marked) {
        if (markdownChanges(QString::fromUtf8(text)))
            EXPECT_TRUE(CriterionText::mayHoldMarkdown(text)) << text;
    }
}

TEST_F(CriterionRows, OnlyWebAddressesInTheTextGoToTheOpener)
{
    std::vector<QUrl> opened;
    state().operations().openInBrowser = [&opened](const QUrl& address) { opened.push_back(address); };
    rowOf(criterion("Docs at https://example.com/docs, not file:///etc/passwd", Kind::screenshot, Status::pending));
    auto& text = named<QLabel>("criterion.text");
    EXPECT_EQ(text.textFormat(), Qt::MarkdownText);
    EXPECT_FALSE(text.openExternalLinks());
    for (const char* link : {"file:///etc/passwd", "https://example.com/docs", "mailto:ana@example.com", "javascript:alert(1)"})
        emit text.linkActivated(QString::fromLatin1(link));
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QStringLiteral("https://example.com/docs"))});
}

TEST_F(CriterionRows, TheChipNamesTheKindOfProofAndFollowsItInPlace)
{
    const std::pair<Kind, const char*> kinds[] = {
        {Kind::screenshot, "Screenshot"}, {Kind::video, "Video"}, {Kind::terminal, "Terminal output"}, {Kind::tests, "Test results"}};
    rowOf(criterion("Exports", Kind::tests, Status::pending));
    const auto& chip = named<CapsuleBadge>("criterion.kind");
    for (const auto& [kind, label] : kinds) {
        rebind(criterion("Exports", kind, Status::pending));
        EXPECT_EQ(&named<CapsuleBadge>("criterion.kind"), &chip);
        EXPECT_EQ(chip.style().text, QString::fromUtf8(label));
        EXPECT_EQ(chip.accessibleName(), QString::fromUtf8(label));
        EXPECT_TRUE(chip.isVisibleTo(m_row.get()));
        EXPECT_GE(chip.width(), chip.sizeHint().width());
    }
}

struct HeightCase {
    const char* name;
    std::string text;
};

TEST_F(CriterionRows, ARowIsAsTallAsItsWrappedTextAtEachWidth)
{
    const HeightCase cases[] = {{"plain", longText}, {"markdown", longText + " **in bold**"}};
    for (const HeightCase& each : cases) {
        SCOPED_TRACE(each.name);
        CriterionRow& row = rowOf(criterion(each.text, Kind::screenshot, Status::pending));
        auto& text = named<QLabel>("criterion.text");
        const auto& status = named<QLabel>("criterion.status");
        std::vector<int> heights;
        for (const int width : {320, 620}) {
            row.resize(width, row.heightForWidth(width));
            EXPECT_SOON(text.width() > 0 && text.height() == text.heightForWidth(text.width())) << width;
            EXPECT_EQ(status.geometry().top(), text.geometry().bottom() + 1 + 7) << width;
            EXPECT_LE(status.geometry().bottom(), row.height() - 10) << width;
            heights.push_back(row.heightForWidth(width));
        }
        EXPECT_GT(heights[0], heights[1]);
        rebind(criterion(each.text + " " + each.text, Kind::screenshot, Status::pending));
        EXPECT_GT(row.heightForWidth(620), heights[1]) << "a longer text asks for more height";
    }
}

// The card takes the width its page gives it; were a row's preferred width its proof's, every row's
// text would be measured again at a new width each time a proof loaded.
TEST_F(CriterionRows, ARowAsksForOneWidthWhateverItsProofShows)
{
    const int bare = rowOf(criterion(longText, Kind::screenshot, Status::pending)).sizeHint().width();
    const std::vector<std::pair<const char*, DoneCriterion::Evidence>> proofs{
        {"a screenshot", DoneCriterion::Screenshot{"Login page on the preview deploy", std::nullopt}},
        {"a recording", DoneCriterion::Video{"Sign in → refresh → sign out", "0:42", std::nullopt}},
        {"a terminal", DoneCriterion::Terminal{"grep -rc token app", {"app/a.ts:0", "", "app/b.ts:0"}}},
        {"tests", DoneCriterion::Tests{"e2e/sign-out", 11, 1}},
        {"a sign-off", DoneCriterion::Attested{"ana", "Read every string on staging", "12m"}},
    };
    for (const auto& [name, proof] : proofs) {
        SCOPED_TRACE(name);
        rebind(criterion(longText, Kind::screenshot, Status::proven, proof));
        EXPECT_EQ(m_row->sizeHint().width(), bare);
        EXPECT_EQ(m_row->sizeHint().height(), m_row->heightForWidth(bare));
    }
}

TEST_F(CriterionRows, AnUpdateKeepsTheSelectedText)
{
    rowOf(criterion("Export button is **bold**", Kind::screenshot, Status::pending));
    auto& text = named<QLabel>("criterion.text");
    text.setSelection(7, 6);
    const QString selected = text.selectedText();
    ASSERT_FALSE(selected.isEmpty());
    for (const Status status : {Status::proving, Status::failed, Status::proving})
        rebind(criterion("Export button is **bold**", Kind::screenshot, status));
    EXPECT_EQ(text.selectedText(), selected);
}

} // namespace
} // namespace prooftest
