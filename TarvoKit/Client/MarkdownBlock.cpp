#include <TarvoKit/Client/MarkdownBlock.h>

#include <TarvoKit/Client/UnicodeText.h>

#include <charconv>
#include <utility>

namespace {

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// The lines of the text; a carriage return before a line feed belongs to the line break.
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            return lines;
        start = end + 1;
    }
}

bool isFence(std::string_view line)
{
    return startsWith(line, "```");
}

bool isClosingFence(std::string_view line)
{
    return isFence(line) && line.find_first_not_of('`') == std::string_view::npos;
}

std::optional<std::string> fenceLanguage(std::string_view line)
{
    const std::string_view rest = line.substr(3);
    const std::size_t begin = rest.find_first_not_of(" {,");
    if (begin == std::string_view::npos)
        return std::nullopt;
    const std::size_t end = rest.find_first_of(" {,", begin);
    return UnicodeText::lowercased(rest.substr(begin, end == std::string_view::npos ? end : end - begin));
}

std::size_t leadingSpaces(std::string_view line)
{
    const std::size_t count = line.find_first_not_of(' ');
    return count == std::string_view::npos ? line.size() : count;
}

// "![alt](target)" or "[name](target)" filling the whole line.
struct LinkLine {
    bool image = false;
    std::string text;
    std::string target;
};

bool isAsciiPunctuation(char c)
{
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

// The link text that opens `line` after its "[", without the backslashes of escaped punctuation,
// and the index of its closing "]". Escaped brackets and balanced pairs stay inside the text.
std::optional<std::pair<std::string, std::size_t>> linkText(std::string_view line)
{
    std::string text;
    std::size_t depth = 0;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\' && i + 1 < line.size() && isAsciiPunctuation(line[i + 1])) {
            text += line[++i];
            continue;
        }
        if (c == ']' && depth == 0)
            return std::pair{std::move(text), i};
        if (c == '[')
            ++depth;
        else if (c == ']')
            --depth;
        text += c;
    }
    return std::nullopt;
}

std::optional<LinkLine> linkLine(std::string_view line)
{
    LinkLine link;
    if (startsWith(line, "!")) {
        link.image = true;
        line.remove_prefix(1);
    }
    if (!startsWith(line, "["))
        return std::nullopt;
    auto text = linkText(line);
    if (!text)
        return std::nullopt;
    const std::size_t close = text->second;
    if (line.substr(close, 2) != "](" || line.back() != ')')
        return std::nullopt;
    const std::string_view target = line.substr(close + 2, line.size() - close - 3);
    if (UnicodeText::containsWhitespace(target))
        return std::nullopt;
    link.text = std::move(text->first);
    link.target = std::string(target);
    return link;
}

std::optional<std::int64_t> numberedItem(std::string_view line, std::string_view& text)
{
    const std::size_t dot = line.find('.');
    if (dot == std::string_view::npos || dot == 0 || line.substr(dot + 1, 1) != " ")
        return std::nullopt;
    const std::string_view written = line.substr(0, dot);
    const bool signed_ = written.front() == '+' || written.front() == '-';
    const std::string_view magnitude = written.substr(signed_ ? 1 : 0);
    const std::string_view digits = written.front() == '+' ? magnitude : written;
    if (magnitude.empty() || magnitude.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    text = line.substr(dot + 2);
    return number;
}

bool isDelimiterCell(std::string_view cell)
{
    if (startsWith(cell, ":"))
        cell.remove_prefix(1);
    if (!cell.empty() && cell.back() == ':')
        cell.remove_suffix(1);
    return !cell.empty() && cell.find_first_not_of('-') == std::string_view::npos;
}

class MarkdownParser {
public:
    std::vector<MarkdownBlock> run(std::string_view text)
    {
        const std::vector<std::string_view> lines = splitLines(text);
        for (std::size_t index = 0; index < lines.size(); ++index)
            index = handle(lines, index);
        if (m_code)
            m_blocks.emplace_back(std::move(m_code->block));
        flushParagraph();
        return std::move(m_blocks);
    }

private:
    struct OpenCode {
        std::size_t indent = 0;
        MarkdownBlock::Code block;
    };

    // Handles the line at `index` and returns the index of the last line it consumed.
    std::size_t handle(const std::vector<std::string_view>& lines, std::size_t index)
    {
        const std::string_view raw = lines[index];
        const std::string_view line = UnicodeText::trimSpaces(raw);
        if (m_code) {
            if (isClosingFence(line)) {
                m_blocks.emplace_back(std::move(m_code->block));
                m_code.reset();
            } else {
                m_code->block.lines.emplace_back(raw.substr(std::min(leadingSpaces(raw), m_code->indent)));
            }
            return index;
        }
        if (isFence(line)) {
            flushParagraph();
            m_code = OpenCode{leadingSpaces(raw), {fenceLanguage(line), {}}};
            return index;
        }
        if (line.empty()) {
            flushParagraph();
            return index;
        }
        if (line == "---") {
            flushParagraph();
            m_blocks.emplace_back(MarkdownBlock::Rule{});
            return index;
        }
        if (auto table = this->table(lines, index)) {
            flushParagraph();
            m_blocks.emplace_back(std::move(table->first));
            return table->second;
        }
        if (auto link = linkLine(line)) {
            if (link->image) {
                flushParagraph();
                m_blocks.emplace_back(MarkdownBlock::Image{std::move(link->text), std::move(link->target)});
                return index;
            }
            if (startsWith(link->target, "/attachments/")) {
                flushParagraph();
                m_blocks.emplace_back(MarkdownBlock::File{std::move(link->text), std::move(link->target)});
                return index;
            }
        }
        const std::size_t hashes = line.find_first_not_of('#');
        if (hashes != 0 && hashes != std::string_view::npos && line[hashes] == ' ') {
            flushParagraph();
            m_blocks.emplace_back(MarkdownBlock::Heading{static_cast<std::int64_t>(hashes),
                                                         std::string(UnicodeText::trimSpaces(line.substr(hashes)))});
            return index;
        }
        if (startsWith(line, "- [ ] ") || startsWith(line, "- [x] ") || startsWith(line, "- [X] ")) {
            flushParagraph();
            m_blocks.emplace_back(MarkdownBlock::Task{!startsWith(line, "- [ ]"), std::string(line.substr(6))});
            return index;
        }
        if (startsWith(line, "- ") || startsWith(line, "* ")) {
            flushParagraph();
            m_blocks.emplace_back(MarkdownBlock::Bullet{std::string(line.substr(2))});
            return index;
        }
        std::string_view itemText;
        if (const auto number = numberedItem(line, itemText)) {
            flushParagraph();
            m_blocks.emplace_back(MarkdownBlock::Numbered{*number, std::string(itemText)});
            return index;
        }
        if (startsWith(line, "> ")) {
            flushParagraph();
            m_blocks.emplace_back(MarkdownBlock::Quote{std::string(line.substr(2))});
            return index;
        }
        m_paragraph.emplace_back(line);
        return index;
    }

    // A table whose header is the line at `index`, with the index of its last row.
    std::optional<std::pair<MarkdownBlock, std::size_t>> table(const std::vector<std::string_view>& lines,
                                                                std::size_t index)
    {
        auto header = MarkdownBlock::tableCells(UnicodeText::trimSpaces(lines[index]));
        if (!header || index + 1 >= lines.size())
            return std::nullopt;
        auto alignments = MarkdownBlock::tableDelimiter(UnicodeText::trimSpaces(lines[index + 1]));
        if (!alignments || alignments->size() != header->size())
            return std::nullopt;
        MarkdownBlock::Table table{std::move(*header), std::move(*alignments), {}};
        std::size_t last = index + 1;
        while (last + 1 < lines.size()) {
            auto cells = MarkdownBlock::tableCells(UnicodeText::trimSpaces(lines[last + 1]));
            if (!cells)
                break;
            cells->resize(table.header.size());
            table.rows.push_back(std::move(*cells));
            ++last;
        }
        return std::pair<MarkdownBlock, std::size_t>{std::move(table), last};
    }

    void flushParagraph()
    {
        if (m_paragraph.empty())
            return;
        std::string text = m_paragraph.front();
        for (std::size_t i = 1; i < m_paragraph.size(); ++i)
            text += ' ' + m_paragraph[i];
        m_blocks.emplace_back(MarkdownBlock::Paragraph{std::move(text)});
        m_paragraph.clear();
    }

    std::vector<MarkdownBlock> m_blocks;
    std::vector<std::string> m_paragraph;
    std::optional<OpenCode> m_code;
};

} // namespace

std::vector<MarkdownBlock> MarkdownBlock::parse(std::string_view text)
{
    return MarkdownParser().run(text);
}

std::optional<std::vector<std::string>> MarkdownBlock::tableCells(std::string_view line)
{
    // Most lines of a text are no table rows: without a pipe there is nothing to split.
    if (line.find('|') == std::string_view::npos)
        return std::nullopt;
    const bool endsWithPipe = !line.empty() && line.back() == '|' && !(line.size() >= 2 && line[line.size() - 2] == '\\');
    bool piped = startsWith(line, "|") || endsWithPipe;
    std::string_view body = line;
    if (startsWith(body, "|"))
        body.remove_prefix(1);
    if (endsWithPipe && !body.empty())
        body.remove_suffix(1);
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '\\') {
            if (i + 1 < body.size() && body[i + 1] == '|') {
                cell += '|';
                ++i;
            } else if (i + 1 < body.size()) {
                cell += '\\';
                cell += body[i + 1];
                ++i;
            } else {
                cell += '\\';
            }
        } else if (c == '|') {
            cells.emplace_back(UnicodeText::trimSpaces(cell));
            cell.clear();
            piped = true;
        } else {
            cell += c;
        }
    }
    cells.emplace_back(UnicodeText::trimSpaces(cell));
    if (!piped)
        return std::nullopt;
    return cells;
}

std::optional<std::vector<TableAlignment>> MarkdownBlock::tableDelimiter(std::string_view line)
{
    if (line.find('|') == std::string_view::npos)
        return std::nullopt;
    const auto cells = tableCells(line);
    if (!cells)
        return std::nullopt;
    std::vector<TableAlignment> alignments;
    for (const std::string& cell : *cells) {
        if (!isDelimiterCell(cell))
            return std::nullopt;
        if (cell.back() == ':')
            alignments.push_back(cell.front() == ':' ? TableAlignment::center : TableAlignment::trailing);
        else
            alignments.push_back(TableAlignment::leading);
    }
    return alignments;
}
