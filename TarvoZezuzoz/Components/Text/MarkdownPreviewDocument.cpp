#include <TarvoZezuzoz/Components/Text/MarkdownPreviewDocument.h>

#include <TarvoZezuzoz/Components/Text/CodeHighlighting.h>
#include <TarvoZezuzoz/Components/Text/InlineTextFormat.h>
#include <TarvoZezuzoz/Models/InlineMarkdown.h>
#include <TarvoZezuzoz/Models/TaskRefQuery.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <array>
#include <utility>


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

double markerIndent(double baseSize)
{
    return baseSize * 1.6 + markerGap;
}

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

QTextCharFormat textFormat(double size, QFont::Weight weight, const QColor& colour)
{
    QTextCharFormat format;
    format.setFont(Theme::font(size, weight), QTextCharFormat::FontPropertiesAll);
    format.setForeground(colour);
    return format;
}

// The character formats of every kind of block, made once per document rather than once per block.
struct BlockFormats {
    explicit BlockFormats(const MarkdownPreviewStyle& style)
    {
        const double base = style.baseSize;
        const QColor text = Theme::text.in(style.scheme);
        const QColor muted = Theme::textMuted.in(style.scheme);
        for (std::size_t level = 0; level < headings.size(); ++level)
            headings[level] = textFormat(headingSize(base, std::int64_t(level + 1)), QFont::DemiBold, text);
        body = textFormat(base, QFont::Normal, text);
        paragraph = textFormat(base, QFont::Normal, withOpacity(text, 0.9));
        quote = textFormat(base, QFont::Normal, muted);
        rule = body;
        rule.setProperty(QTextFormat::FontPixelSize, 3);
        code = textFormat(base - 1.5, QFont::Normal, Theme::Syntax::plain.in(style.scheme));
        code.setFontFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
        code.setFontFixedPitch(true);
        headerCell = textFormat(base - 0.5, QFont::DemiBold, text);
        bodyCell = textFormat(base - 0.5, QFont::Normal, withOpacity(text, 0.9));
        mutedMarker = marker(muted);
        accentMarker = marker(Theme::accent.in(style.scheme));
    }

    const QTextCharFormat& heading(std::int64_t level) const
    {
        return headings[std::size_t(std::clamp<std::int64_t>(level, 1, std::int64_t(headings.size())) - 1)];
    }

    std::array<QTextCharFormat, 3> headings;
    QTextCharFormat body;
    QTextCharFormat paragraph;
    QTextCharFormat quote;
    QTextCharFormat rule;
    QTextCharFormat code;
    QTextCharFormat headerCell;
    QTextCharFormat bodyCell;
    QTextCharFormat mutedMarker;
    QTextCharFormat accentMarker;

private:
    QTextCharFormat marker(const QColor& colour) const
    {
        QTextCharFormat format = body;
        format.setForeground(colour);
        format.setFontFixedPitch(true);
        return format;
    }
};

class Writer {
public:
    Writer(QTextDocument& document, const MarkdownPreviewStyle& style)
        : m_document(document), m_style(style), m_cursor(document.rootFrame()->lastCursorPosition()),
          m_formats(style), m_fresh(document.isEmpty())
    {
    }

    std::vector<MarkdownPreviewDecoration> write(std::span<const std::vector<MarkdownBlock>> groups)
    {
        // One edit for the whole text: Qt then sorts out its frames once, not after every block.
        m_cursor.beginEditBlock();
        for (const auto& group : groups)
            for (std::size_t i = 0; i < group.size(); ++i) {
                m_spaceAbove = m_first ? 0 : i == 0 ? groupSpacing : listItemSpacing;
                write(group[i]);
            }
        keepRoomAtTheEnds();
        m_cursor.endEditBlock();
        return std::move(m_decorations);
    }

private:
    void write(const MarkdownBlock& block)
    {
        if (block.get<MarkdownBlock::Image>() || block.get<MarkdownBlock::File>())
            return;
        m_paddingBelowPrevious = std::exchange(m_paddingBelowCode, 0);
        QTextTable* tableAbove = std::exchange(m_tableAbove, nullptr);
        const QTextBlock opening = m_cursor.block();
        std::visit(Overloaded{
                       [this](const MarkdownBlock::Heading& heading) { writeHeading(heading); },
                       [this](const MarkdownBlock::Task& task) { writeTask(task); },
                       [this](const MarkdownBlock::Bullet& bullet) { writeListItem(bullet.text, QStringLiteral("\u2022"), m_formats.mutedMarker); },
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
        if (tableAbove)
            keepRoomBelow(*tableAbove, opening);
        m_first = false;
    }

    // Qt lays the block after a table out right under it, dropping that block's top margin (a code
    // background, reaching up by its padding, then covers the table's last row): the room goes under
    // the table instead.
    static void keepRoomBelow(QTextTable& table, const QTextBlock& next)
    {
        QTextTableFormat format = table.format();
        format.setBottomMargin(next.blockFormat().topMargin());
        table.setFormat(format);
    }

    // Qt drops the top margin of a document's first block and the bottom margin of its last, so the
    // room a code background needs there goes on the document's own frame.
    void keepRoomAtTheEnds()
    {
        if (m_roomAbove == 0 && m_paddingBelowCode == 0)
            return;
        QTextFrameFormat frame = m_document.rootFrame()->frameFormat();
        frame.setTopMargin(m_roomAbove);
        frame.setBottomMargin(m_paddingBelowCode);
        m_document.rootFrame()->setFrameFormat(frame);
    }

    // Qt takes the larger of two neighbouring margins, not their sum, so the space above a block
    // adds the padding below a code block before it.
    double spaceAbove() const { return m_spaceAbove + m_paddingBelowPrevious; }

    QTextBlockFormat blockFormat(double extraSpaceAbove = 0) const
    {
        QTextBlockFormat format;
        format.setTopMargin(spaceAbove() + extraSpaceAbove);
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
        InlineTextFormat::insert(m_cursor, styledInline(fromStd(source)), base, m_style.scheme);
    }

    InlineText styledInline(const QString& text) const
    {
        InlineText styled = InlineMarkdown::styled(text, m_style.people, m_style.knownTasks);
        if (m_style.secureLinksOnly)
            styled.apply({0, styled.text().size()}, [](InlineRun& run) {
                if (!run.link.isEmpty() && !MarkdownPreviewDocument::isSecureLink(run.link))
                    run.link.clear();
            });
        return styled;
    }

    void writeHeading(const MarkdownBlock::Heading& heading)
    {
        const auto& format = m_formats.heading(heading.level);
        startBlock(blockFormat(heading.level <= 2 ? 6 : 2), format);
        writeInline(heading.text, format);
    }

    // A row of marker and text: the marker hangs in the indent and a tab stop at the text's edge
    // lines the first line up with the wrapped ones, 8 pixels after the widest marker.
    void writeListItem(const std::string& text, const QString& marker, const QTextCharFormat& markerFormat)
    {
        auto block = blockFormat();
        const double indent = markerIndent(m_style.baseSize);
        block.setLeftMargin(indent);
        block.setTextIndent(-indent);
        block.setTabPositions({QTextOption::Tab(indent, QTextOption::LeftTab)});
        startBlock(block, m_formats.body);
        m_cursor.insertText(marker + u'\t', markerFormat);
        writeInline(text, m_formats.body);
    }

    void writeTask(const MarkdownBlock::Task& task)
    {
        writeListItem(task.text, task.checked ? QStringLiteral("\u2611") : QStringLiteral("\u2610"),
            task.checked ? m_formats.accentMarker : m_formats.mutedMarker);
    }

    void writeNumbered(const MarkdownBlock::Numbered& numbered)
    {
        writeListItem(numbered.text, QString::asprintf("%lld.", static_cast<long long>(numbered.number)),
            m_formats.mutedMarker);
    }

    void writeQuote(const MarkdownBlock::Quote& quote)
    {
        auto block = blockFormat();
        block.setLeftMargin(quoteIndent);
        startBlock(block, m_formats.quote);
        m_decorations.push_back({MarkdownPreviewDecoration::Kind::quoteBar, m_cursor.blockNumber(), m_cursor.blockNumber(), {}, 0});
        writeInline(quote.text, m_formats.quote);
    }

    void writeParagraph(const MarkdownBlock::Paragraph& paragraph)
    {
        auto block = blockFormat();
        block.setLineHeight(paragraphLineSpacing, QTextBlockFormat::LineDistanceHeight);
        startBlock(block, m_formats.paragraph);
        writeInline(paragraph.text, m_formats.paragraph);
    }

    // A thin empty block whose middle the view draws the hairline through.
    void writeRule()
    {
        startBlock(blockFormat(), m_formats.rule);
        m_decorations.push_back({MarkdownPreviewDecoration::Kind::rule, m_cursor.blockNumber(), m_cursor.blockNumber(), {}, 0});
    }

    // The code as written, one block a line that never wraps: no inline styling, mentions or task
    // links. Its lines are plain blocks rather than a frame, since Qt's layout slows down with every
    // frame a document holds; the view paints the rounded background behind them. Every line break
    // copies the plain line format, so only the first line (room above) and the last (padding below)
    // are set on their own.
    void writeCode(const MarkdownBlock::Code& code)
    {
        QTextBlockFormat line;
        line.setNonBreakableLines(true);
        line.setLineHeight(codeLineSpacing, QTextBlockFormat::LineDistanceHeight);
        line.setLeftMargin(codePadding);
        line.setRightMargin(codePadding);
        const double paddingAbove = code.language ? codeLabelPadding : codePadding;
        if (m_first)
            m_roomAbove = paddingAbove;
        startBlock(line, m_formats.code);
        const QTextBlock first = m_cursor.block();
        QStringList lines;
        lines.reserve(qsizetype(code.lines.size()));
        for (const auto& text : code.lines)
            lines.push_back(fromStd(text));
        const auto language = code.language ? std::optional<QString>(fromStd(*code.language)) : std::nullopt;
        CodeHighlighting::insertHighlighted(m_cursor, lines.join(u'\n'),
            language ? std::optional<QStringView>(*language) : std::nullopt, m_style.scheme);
        QTextBlockFormat firstFormat = line;
        firstFormat.setTopMargin(spaceAbove() + paddingAbove);
        QTextCursor(first).setBlockFormat(firstFormat);
        QTextBlockFormat lastFormat = m_cursor.blockFormat();
        lastFormat.setBottomMargin(codePadding);
        m_cursor.setBlockFormat(lastFormat);
        m_decorations.push_back({MarkdownPreviewDecoration::Kind::codeBackground, first.blockNumber(), m_cursor.blockNumber(),
            code.language ? fromStd(*code.language) : QString(), paddingAbove});
        m_paddingBelowCode = codePadding;
    }

    // The table follows the block before it directly: Qt splits the block at the cursor, so no empty
    // line stands between them.
    void writeTable(const MarkdownBlock::Table& table)
    {
        std::size_t columns = table.header.size();
        for (const auto& row : table.rows)
            columns = std::max(columns, row.size());
        if (columns == 0)
            return;
        QTextTableFormat format;
        format.setTopMargin(spaceAbove());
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
        m_tableAbove = grid;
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
        InlineTextFormat::insert(cursor, styledInline(fromStd(text)),
            header ? m_formats.headerCell : m_formats.bodyCell, m_style.scheme);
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
    const BlockFormats m_formats;
    std::vector<MarkdownPreviewDecoration> m_decorations;
    double m_spaceAbove = 0;
    // The padding under the code block just written, and under the block before the current one.
    double m_paddingBelowCode = 0;
    double m_paddingBelowPrevious = 0;
    // The room above the document's first block when it is code.
    double m_roomAbove = 0;
    // The table just written, until the block after it is.
    QTextTable* m_tableAbove = nullptr;
    bool m_first = true;
    bool m_fresh = true;
};

QFont codeFont(double baseSize)
{
    QFont font = Theme::font(baseSize - 1.5);
    font.setFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    return font;
}

} // namespace

bool MarkdownPreviewDocument::isSecureLink(const QString& link)
{
    if (TaskRefQuery::id(link))
        return true;
    const QUrl url(link, QUrl::StrictMode);
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && !url.host().isEmpty();
}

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

std::size_t MarkdownPreviewDocument::textSize(const MarkdownBlock& block)
{
    return std::visit(Overloaded{
                          [](const MarkdownBlock::Code& code) {
                              std::size_t size = 0;
                              for (const auto& line : code.lines)
                                  size += line.size() + 1;
                              return size;
                          },
                          [](const MarkdownBlock::Table& table) {
                              std::size_t size = 0;
                              for (const auto& cell : table.header)
                                  size += cell.size() + 1;
                              for (const auto& row : table.rows)
                                  for (const auto& cell : row)
                                      size += cell.size() + 1;
                              return size;
                          },
                          [](const MarkdownBlock::Rule&) { return std::size_t(1); },
                          [](const MarkdownBlock::Image& image) { return image.alt.size(); },
                          [](const MarkdownBlock::File& file) { return file.name.size(); },
                          [](const auto& text) { return text.text.size(); },
                      },
        block.value());
}

MarkdownPreviewHeights::Font::Font(const QFont& font)
{
    const QFontMetricsF metrics(font);
    characterWidth = std::max(1.0, metrics.averageCharWidth());
    lineHeight = metrics.height();
}

double MarkdownPreviewHeights::Font::lines(std::size_t characters, double room) const
{
    const double perLine = std::max(1.0, std::floor(room / characterWidth));
    return std::max(1.0, std::ceil(double(characters) / perLine));
}

MarkdownPreviewHeights::MarkdownPreviewHeights(const MarkdownPreviewStyle& style)
    : m_baseSize(style.baseSize),
      m_headings{Font(Theme::font(headingSize(style.baseSize, 1))), Font(Theme::font(headingSize(style.baseSize, 2))),
          Font(Theme::font(headingSize(style.baseSize, 3)))},
      m_body(Theme::font(style.baseSize)), m_cell(Theme::font(style.baseSize - 0.5)), m_code(codeFont(style.baseSize))
{
}

double MarkdownPreviewHeights::of(std::span<const std::vector<MarkdownBlock>> groups, double width) const
{
    width = std::max(width, 40.0);
    double height = 0;
    bool first = true;
    for (const auto& group : groups)
        for (std::size_t i = 0; i < group.size(); ++i) {
            const double own = block(group[i], width);
            if (own == 0)
                continue;
            height += (first ? 0 : i == 0 ? groupSpacing : listItemSpacing) + own;
            first = false;
        }
    return height;
}

double MarkdownPreviewHeights::text(std::size_t characters, double room, double extraPerLine) const
{
    return m_body.lines(characters, room) * (m_body.lineHeight + extraPerLine);
}

double MarkdownPreviewHeights::block(const MarkdownBlock& block, double width) const
{
    const double listRoom = width - markerIndent(m_baseSize);
    return std::visit(Overloaded{
                          [&](const MarkdownBlock::Heading& heading) {
                              const Font& font = m_headings[std::size_t(std::clamp<std::int64_t>(heading.level, 1, 3) - 1)];
                              return (heading.level <= 2 ? 6.0 : 2.0) + font.lines(heading.text.size(), width) * font.lineHeight;
                          },
                          [&](const MarkdownBlock::Task& task) { return text(task.text.size(), listRoom); },
                          [&](const MarkdownBlock::Bullet& bullet) { return text(bullet.text.size(), listRoom); },
                          [&](const MarkdownBlock::Numbered& numbered) { return text(numbered.text.size(), listRoom); },
                          [&](const MarkdownBlock::Quote& quote) { return text(quote.text.size(), width - quoteIndent); },
                          [&](const MarkdownBlock::Paragraph& paragraph) {
                              return text(paragraph.text.size(), width, paragraphLineSpacing);
                          },
                          [&](const MarkdownBlock::Code& code) {
                              const double paddingAbove = code.language ? codeLabelPadding : codePadding;
                              const double count = double(std::max<std::size_t>(code.lines.size(), 1));
                              return paddingAbove + count * (m_code.lineHeight + codeLineSpacing) + codePadding;
                          },
                          [&](const MarkdownBlock::Table& table) { return this->table(table, width); },
                          [](const MarkdownBlock::Rule&) { return 4.0; },
                          [](const MarkdownBlock::Image&) { return 0.0; },
                          [](const MarkdownBlock::File&) { return 0.0; },
                      },
        block.value());
}

double MarkdownPreviewHeights::table(const MarkdownBlock::Table& table, double width) const
{
    std::size_t columns = table.header.size();
    for (const auto& row : table.rows)
        columns = std::max(columns, row.size());
    if (columns == 0)
        return 0;
    const double room = std::clamp(width / double(columns) - 20, 20.0, 400.0);
    const auto rowHeight = [&](const std::vector<std::string>& cells) {
        double tallest = 1;
        for (const auto& cell : cells)
            tallest = std::max(tallest, m_cell.lines(cell.size(), room));
        return tallest * m_cell.lineHeight + 12 + 1;
    };
    double height = rowHeight(table.header) + 1;
    for (const auto& row : table.rows)
        height += rowHeight(row);
    return height;
}
