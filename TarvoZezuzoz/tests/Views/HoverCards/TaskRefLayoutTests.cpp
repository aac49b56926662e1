#include "HoverFixture.h"

#include <TarvoZezuzoz/Views/HoverCards/TaskRefLayout.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace hovertest {
namespace {

const QSet<QString> known{QStringLiteral("ATL-147"), QStringLiteral("ATL-150")};

QString linked(const char* id, const char* text = nullptr)
{
    return QStringLiteral("<a href=\"tarvo-task://%1\">%2</a>").arg(QLatin1String(id), QLatin1String(text ? text : id));
}

// A document laid out at `width` the way a text view lays it out.
class LaidOut {
public:
    explicit LaidOut(const QString& html, double width = 400)
    {
        m_document.setDocumentMargin(0);
        m_document.setHtml(html);
        m_document.setTextWidth(width);
    }

    QTextDocument& document() { return m_document; }

    // The rectangle of one character as the document's own layout places it.
    QRectF character(int position)
    {
        m_document.size();
        const QTextBlock block = m_document.findBlock(position);
        const QTextLayout* layout = block.layout();
        const int inBlock = position - block.position();
        const QTextLine line = layout->lineForTextPosition(inBlock);
        const double left = line.cursorToX(inBlock);
        const double right = line.cursorToX(inBlock + 1);
        return QRectF(left, line.y(), right - left, line.height()).translated(layout->position());
    }

    std::optional<std::string> idAt(QPointF point, const QSet<QString>& ids = known)
    {
        const auto found = TaskRefLayout::referenceAt(m_document, point, ids);
        return found ? std::optional(found->id) : std::nullopt;
    }

    // The id under the middle of the character at `position`.
    std::optional<std::string> idOver(int position, const QSet<QString>& ids = known)
    {
        return idAt(character(position).center(), ids);
    }

private:
    QTextDocument m_document;
};

TEST_F(HoverFixture, ReferencesAreFoundByUtf16PositionsAfterEmoji)
{
    // Two emoji of two UTF-16 units each, a space and "See ": the reference starts at 9.
    LaidOut text(QStringLiteral("\U0001F600\U0001F680 See ") + linked("ATL-147") + QStringLiteral(" today"));
    ASSERT_EQ(text.document().toRawText().indexOf(QStringLiteral("ATL-147")), 9);
    for (int position = 9; position < 16; ++position)
        EXPECT_EQ(text.idOver(position), "ATL-147") << position;
    EXPECT_EQ(text.idOver(8), std::nullopt);
    EXPECT_EQ(text.idOver(16), std::nullopt);
    const auto target = TaskRefLayout::referenceAt(text.document(), text.character(12).center(), known);
    ASSERT_TRUE(target);
    EXPECT_DOUBLE_EQ(target->rect.left(), text.character(9).left());
    EXPECT_DOUBLE_EQ(target->rect.right(), text.character(15).right());
}

TEST_F(HoverFixture, OnlyLinkedKnownReferencesStandingAloneAreHovered)
{
    struct Row {
        const char* name;
        QString html;
        int at;
        std::optional<std::string> id;
        QSet<QString> ids = known;
    };
    for (const Row& row : {
             Row{"linked and known", QStringLiteral("Fix ") + linked("ATL-150") + QStringLiteral(" first"), 5, "ATL-150"},
             Row{"the leading hash", QStringLiteral("Fix ") + linked("ATL-150", "#ATL-150"), 4, "ATL-150"},
             Row{"known but not linked", QStringLiteral("Fix ATL-150 first"), 5, std::nullopt},
             Row{"linked to another task", QStringLiteral("Fix ") + linked("ATL-147", "ATL-150"), 5, std::nullopt},
             Row{"linked elsewhere", QStringLiteral("Fix <a href=\"https://example.com\">ATL-150</a>"), 5, std::nullopt},
             Row{"not a known task", QStringLiteral("Fix ") + linked("ATL-999"), 5, std::nullopt},
             Row{"no known tasks", QStringLiteral("Fix ") + linked("ATL-150"), 5, std::nullopt, QSet<QString>{}},
             Row{"glued on the left", QStringLiteral("Fix x") + linked("ATL-150"), 6, std::nullopt},
             Row{"glued to a hyphen", QStringLiteral("Fix -") + linked("ATL-150"), 6, std::nullopt},
             Row{"glued on the right", QStringLiteral("Fix ") + linked("ATL-150") + QStringLiteral("_b"), 5, std::nullopt},
             Row{"a lower-cased link", QStringLiteral("Fix ") + linked("atl-150", "ATL-150"), 5, "ATL-150"},
         }) {
        LaidOut text(row.html);
        EXPECT_EQ(text.idOver(row.at, row.ids), row.id) << row.name;
    }
    LaidOut empty(QString{});
    EXPECT_EQ(empty.idAt(QPointF(2, 2)), std::nullopt);
}

TEST_F(HoverFixture, ThePointerMayMissAGlyphByOnePointSidewaysAndTwoUpOrDown)
{
    LaidOut text(linked("ATL-147"));
    const QRectF first = text.character(0);
    const QRectF last = text.character(6);
    const double middle = first.center().y();
    struct Row {
        const char* name;
        QPointF point;
        bool hits;
    };
    for (const Row& row : {Row{"inside", first.center(), true}, Row{"a point to the left", {first.left() - 0.9, middle}, true},
             Row{"two to the left", {first.left() - 2, middle}, false},
             Row{"a point to the right", {last.right() + 0.9, middle}, true},
             Row{"two to the right", {last.right() + 2, middle}, false},
             Row{"two above", {first.center().x(), first.top() - 1.9}, true},
             Row{"three above", {first.center().x(), first.top() - 3}, false},
             Row{"two below", {first.center().x(), first.bottom() + 1.9}, true},
             Row{"three below", {first.center().x(), first.bottom() + 3}, false}})
        EXPECT_EQ(text.idAt(row.point).has_value(), row.hits) << row.name;
}

TEST_F(HoverFixture, AReferenceOnAWrappedLineIsFoundThereAndASplitOneAnchorsToItsFirstLine)
{
    LaidOut wrapped(QStringLiteral("Some words that fill the first line, then ") + linked("ATL-147"), 160);
    const int start = int(wrapped.document().toRawText().indexOf(QStringLiteral("ATL-147")));
    ASSERT_GT(wrapped.character(start).top(), wrapped.character(0).top()) << "the reference is on a later line";
    const auto onLater = TaskRefLayout::referenceAt(wrapped.document(), wrapped.character(start + 3).center(), known);
    ASSERT_TRUE(onLater);
    EXPECT_EQ(onLater->id, "ATL-147");
    EXPECT_DOUBLE_EQ(onLater->rect.top(), wrapped.character(start).top());

    // Too narrow for the id: it breaks inside, and the card anchors to the part on the first line.
    LaidOut split(linked("ATL-147"), 1);
    split.document().setDefaultTextOption(QTextOption(Qt::AlignLeft));
    QTextOption anywhere;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    split.document().setDefaultTextOption(anywhere);
    split.document().setTextWidth(20);
    ASSERT_GT(split.character(6).top(), split.character(0).top()) << "the reference spans lines";
    const auto onSecond = TaskRefLayout::referenceAt(split.document(), split.character(6).center(), known);
    ASSERT_TRUE(onSecond);
    EXPECT_DOUBLE_EQ(onSecond->rect.top(), split.character(0).top());
    EXPECT_LE(onSecond->rect.right(), 20.5);
}

TEST_F(HoverFixture, TheDemoFindsTheFirstLinkedReferenceToItsTask)
{
    LaidOut text(QStringLiteral("ATL-147 unlinked, then ") + linked("ATL-147") + QStringLiteral(" and ") + linked("ATL-147"));
    const int second = int(text.document().toRawText().indexOf(QStringLiteral("ATL-147"), 1));
    const auto found = TaskRefLayout::firstReferenceTo(text.document(), QStringLiteral("ATL-147"), known);
    ASSERT_TRUE(found);
    EXPECT_DOUBLE_EQ(found->rect.left(), text.character(second).left());
    EXPECT_FALSE(TaskRefLayout::firstReferenceTo(text.document(), QStringLiteral("ATL-150"), known));
}

} // namespace
} // namespace hovertest
