#include <TarvoZezuzoz/Components/Text/MarkdownPreviewDocument.h>

#include <TarvoZezuzoz/Components/Text/CodeHighlighting.h>
#include <TarvoZezuzoz/Components/Text/InlineTextFormat.h>
#include <TarvoZezuzoz/Models/InlineMarkdown.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QFontDatabase>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>


namespace {

constexpr double groupSpacing = 10;
constexpr double listItemSpacing = 4;
constexpr double quoteIndent = 12;
constexpr double codePadding = 10;
constexpr double codeLabelPadding = 24;
constexpr double paragraphLineSpacing = 4;
constexpr double codeLineSpacing = 2;

template <class... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

constexpr double markerGap = 8;

QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

double headingSize(double baseSize, std::int64_t level)
{
    return baseSize + (level <= 1 ? 9 : level == 2 ? 4 : 1.5);
}

class Writer {
public:
    Writer(QTextDocument& document, const MarkdownPreviewStyle& style)
        : m_document(document), m_style(style), m_cursor(document.rootFrame()->lastCursorPosition()),
          m_fresh(document.isEmpty())
    {
    }

    std::vector<MarkdownPreviewDecoration> write(std::span<const std::vector<MarkdownBlock>> groups)
    {
        for (const auto& group : groups)
            for (std::size_t i = 0; i < group.size(); ++i) {
                m_spaceAbove = m_first ? 0 : i == 0 ? groupSpacing : listItemSpacing;
                write(group[i]);
            }
        return std::move(m_decorations);
    }

private:
    void write(const MarkdownBlock& block)
    {
        if (block.get<MarkdownBlock::Image>() || block.get<MarkdownBlock::File>())
            return;
        std::visit(Overloaded{
                       [this](const MarkdownBlock::Heading& heading) { writeHeading(heading); },
                       [this](const MarkdownBlock::Task& task) { writeTask(task); },
                       [this](const MarkdownBlock::Bullet& bullet) { writeListItem(bullet.text, QStringLiteral("\u2022"), Theme::textMuted.in(m_style.scheme)); },
                       [this](const MarkdownBlock::Numbered& numbered) { writeNumbered(numbered); },
                       [this](const MarkdownBlock::Quote& quote) { writeQuote(quote); },
                       [this](const MarkdownBlock::Code& code) { writeCode(code); },
                       [this](const MarkdownBlock::Paragraph& paragraph) { writeParagraph(paragraph); },
                       [this](const MarkdownBlock::Table& table) { writeTable(table); },
                       [this](const MarkdownBlock::Rule&) { writeRule(); },
                       [](const MarkdownBlock::Image&) {},
                       [](const MarkdownBlock::File&) {},
                   },
            block.value());
        m_first = false;
    }

    QTextCharFormat textFormat(double size, QFont::Weight weight, const QColor& colour) const
    {
        QTextCharFormat format;
        format.setFont(Theme::font(size, weight), QTextCharFormat::FontPropertiesAll);
        format.setForeground(colour);
        return format;
    }

    QTextCharFormat bodyFormat() const { return textFormat(m_style.baseSize, QFont::Normal, Theme::text.in(m_style.scheme)); }

    QTextBlockFormat blockFormat(double extraSpaceAbove = 0) const
    {
        QTextBlockFormat format;
        format.setTopMargin(m_spaceAbove + extraSpaceAbove);
        return format;
    }

    // The first block of a document, or the empty one Qt leaves after a frame, takes the block; any
    // other time a new block starts.
    void startBlock(const QTextBlockFormat& format, const QTextCharFormat& charFormat)
    {
        if (m_fresh) {
            m_cursor.setBlockFormat(format);
            m_cursor.setBlockCharFormat(charFormat);
        } else {
            m_cursor.insertBlock(format, charFormat);
        }
        m_fresh = false;
    }

    void writeInline(const std::string& source, const QTextCharFormat& base)
    {
        InlineTextFormat::insert(m_cursor,
            InlineMarkdown::styled(fromStd(source), m_style.people, m_style.knownTasks), base, m_style.scheme);
    }

    void writeHeading(const MarkdownBlock::Heading& heading)
    {
        const auto format = textFormat(headingSize(m_style.baseSize, heading.level), QFont::DemiBold,
            Theme::text.in(m_style.scheme));
        startBlock(blockFormat(heading.level <= 2 ? 6 : 2), format);
        writeInline(heading.text, format);
    }

    // A row of marker and text: the marker hangs in the indent and a tab stop at the text's edge
    // lines the first line up with the wrapped ones, 8 pixels after the widest marker.
    void writeListItem(const std::string& text, const QString& marker, const QColor& markerColour)
    {
        const auto body = bodyFormat();
        auto block = blockFormat();
        const double indent = m_style.baseSize * 1.6 + markerGap;
        block.setLeftMargin(indent);
        block.setTextIndent(-indent);
        block.setTabPositions({QTextOption::Tab(indent, QTextOption::LeftTab)});
        startBlock(block, body);
        auto markerFormat = body;
        markerFormat.setForeground(markerColour);
        markerFormat.setFontFixedPitch(true);
        m_cursor.insertText(marker + u'\t', markerFormat);
        writeInline(text, body);
    }

    void writeTask(const MarkdownBlock::Task& task)
    {
        const auto colour = task.checked ? Theme::accent.in(m_style.scheme) : Theme::textMuted.in(m_style.scheme);
        writeListItem(task.text, task.checked ? QStringLiteral("\u2611") : QStringLiteral("\u2610"), colour);
    }

    void writeNumbered(const MarkdownBlock::Numbered& numbered)
    {
        writeListItem(numbered.text, QString::asprintf("%lld.", static_cast<long long>(numbered.number)),
            Theme::textMuted.in(m_style.scheme));
    }

    void writeQuote(const MarkdownBlock::Quote& quote)
    {
        auto block = blockFormat();
        block.setLeftMargin(quoteIndent);
        const auto format = textFormat(m_style.baseSize, QFont::Normal, Theme::textMuted.in(m_style.scheme));
        startBlock(block, format);
        m_decorations.push_back({MarkdownPreviewDecoration::Kind::quoteBar, m_cursor.blockNumber(), nullptr, {}});
        writeInline(quote.text, format);
    }

    void writeParagraph(const MarkdownBlock::Paragraph& paragraph)
    {
        auto block = blockFormat();
        block.setLineHeight(paragraphLineSpacing, QTextBlockFormat::LineDistanceHeight);
        const auto format = textFormat(m_style.baseSize, QFont::Normal, withOpacity(Theme::text.in(m_style.scheme), 0.9));
        startBlock(block, format);
        writeInline(paragraph.text, format);
    }

    // A thin empty block whose middle the view draws the hairline through.
    void writeRule()
    {
        auto format = bodyFormat();
        format.setProperty(QTextFormat::FontPixelSize, 3);
        startBlock(blockFormat(), format);
        m_decorations.push_back({MarkdownPreviewDecoration::Kind::rule, m_cursor.blockNumber(), nullptr, {}});
    }

    // The code goes in a frame of its own, as written: no inline styling, mentions or task links,
    // and lines that never wrap.
    void writeCode(const MarkdownBlock::Code& code)
    {
        if (!m_fresh)
            m_cursor.insertBlock();
        // The label's room above the first line is part of the frame's top margin, which the view's
        // rounded background covers: Qt lays the first block of a frame out without its own margin.
        const double labelRoom = code.language ? codeLabelPadding - codePadding : 0;
        QTextFrameFormat frameFormat;
        frameFormat.setTopMargin(m_spaceAbove + labelRoom);
        frameFormat.setPadding(codePadding);
        frameFormat.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        QTextFrame* frame = m_cursor.insertFrame(frameFormat);
        QTextCharFormat format = textFormat(m_style.baseSize - 1.5, QFont::Normal, Theme::Syntax::plain.in(m_style.scheme));
        format.setFontFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
        format.setFontFixedPitch(true);
        QTextBlockFormat line;
        line.setNonBreakableLines(true);
        line.setLineHeight(codeLineSpacing, QTextBlockFormat::LineDistanceHeight);
        m_cursor.setBlockFormat(line);
        m_cursor.setBlockCharFormat(format);
        QStringList lines;
        for (const auto& text : code.lines)
            lines.push_back(fromStd(text));
        const auto language = code.language ? std::optional<QString>(fromStd(*code.language)) : std::nullopt;
        CodeHighlighting::insertHighlighted(m_cursor, lines.join(u'\n'),
            language ? std::optional<QStringView>(*language) : std::nullopt, m_style.scheme);
        m_decorations.push_back({MarkdownPreviewDecoration::Kind::codeBackground, -1, frame,
            code.language ? fromStd(*code.language) : QString(), m_spaceAbove});
        leaveFrame();
    }

    void writeTable(const MarkdownBlock::Table& table)
    {
        if (!m_fresh)
            m_cursor.insertBlock();
        std::size_t columns = table.header.size();
        for (const auto& row : table.rows)
            columns = std::max(columns, row.size());
        if (columns == 0)
            return;
        QTextTableFormat format;
        format.setTopMargin(m_spaceAbove);
        format.setCellSpacing(0);
        format.setCellPadding(0);
        format.setBorder(1);
        format.setBorderCollapse(true);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderBrush(Theme::border.in(m_style.scheme));
        format.setAlignment(Qt::AlignLeft);
        QTextTable* grid = m_cursor.insertTable(int(table.rows.size() + 1), int(columns), format);
        for (std::size_t column = 0; column < table.header.size(); ++column)
            writeCell(*grid, 0, column, table.header[column], alignment(table, column), true);
        for (std::size_t row = 0; row < table.rows.size(); ++row)
            for (std::size_t column = 0; column < table.rows[row].size(); ++column)
                writeCell(*grid, int(row + 1), column, table.rows[row][column], alignment(table, column), false);
        leaveFrame();
    }

    static Qt::Alignment alignment(const MarkdownBlock::Table& table, std::size_t column)
    {
        if (column >= table.alignments.size())
            return Qt::AlignLeft;
        switch (table.alignments[column]) {
        case TableAlignment::center:
            return Qt::AlignHCenter;
        case TableAlignment::trailing:
            return Qt::AlignRight;
        case TableAlignment::leading:
            break;
        }
        return Qt::AlignLeft;
    }

    void writeCell(QTextTable& grid, int row, std::size_t column, const std::string& text, Qt::Alignment align, bool header)
    {
        QTextTableCell cell = grid.cellAt(row, int(column));
        QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
        cellFormat.setLeftPadding(10);
        cellFormat.setRightPadding(10);
        cellFormat.setTopPadding(6);
        cellFormat.setBottomPadding(6);
        cellFormat.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        if (header)
            cellFormat.setBackground(Theme::fill.in(m_style.scheme));
        cell.setFormat(cellFormat);
        QTextCursor cursor = cell.firstCursorPosition();
        QTextBlockFormat block;
        block.setAlignment(align);
        cursor.setBlockFormat(block);
        const QColor colour = header ? Theme::text.in(m_style.scheme) : withOpacity(Theme::text.in(m_style.scheme), 0.9);
        const auto format = textFormat(m_style.baseSize - 0.5, header ? QFont::DemiBold : QFont::Normal, colour);
        InlineTextFormat::insert(cursor, InlineMarkdown::styled(fromStd(text), m_style.people, m_style.knownTasks),
            format, m_style.scheme);
    }

    // Back to the end of the document, in the empty block Qt keeps after a frame.
    void leaveFrame()
    {
        m_cursor = m_document.rootFrame()->lastCursorPosition();
        m_fresh = true;
    }

    QTextDocument& m_document;
    const MarkdownPreviewStyle& m_style;
    QTextCursor m_cursor;
    std::vector<MarkdownPreviewDecoration> m_decorations;
    double m_spaceAbove = 0;
    bool m_first = true;
    bool m_fresh = true;
};

} // namespace

void MarkdownPreviewDocument::prepare(QTextDocument& document, const MarkdownPreviewStyle& style)
{
    document.setUndoRedoEnabled(false);
    document.setDocumentMargin(0);
    document.setIndentWidth(style.baseSize * 1.4);
    document.setDefaultFont(Theme::font(style.baseSize));
}

std::vector<MarkdownPreviewDecoration> MarkdownPreviewDocument::write(QTextDocument& document,
    std::span<const std::vector<MarkdownBlock>> groups, const MarkdownPreviewStyle& style)
{
    return Writer(document, style).write(groups);
}
