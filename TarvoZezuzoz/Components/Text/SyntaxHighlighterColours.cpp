#include <TarvoZezuzoz/Components/Text/SyntaxHighlighterColours.h>

#include <TarvoZezuzoz/Platform/Theme.h>

namespace SyntaxHighlighterColours {

ThemeColor colour(SyntaxHighlighter::Token token)
{
    using SyntaxHighlighter::Token;
    switch (token) {
    case Token::keyword: return Theme::Syntax::keyword;
    case Token::string: return Theme::Syntax::string;
    case Token::type: return Theme::Syntax::type;
    case Token::function: return Theme::Syntax::function;
    case Token::tag: return Theme::Syntax::tag;
    case Token::attribute: return Theme::Syntax::attribute;
    case Token::number: return Theme::Syntax::number;
    case Token::punctuation: return Theme::Syntax::punctuation;
    case Token::plain: break;
    }
    return Theme::Syntax::plain;
}

QList<QTextLayout::FormatRange> formatRanges(QStringView line, Scheme scheme)
{
    QList<QTextLayout::FormatRange> ranges;
    for (const auto& run : SyntaxHighlighter::highlight(line)) {
        QTextLayout::FormatRange range;
        range.start = int(run.start);
        range.length = int(run.length);
        range.format.setForeground(colour(run.token).in(scheme));
        ranges.append(range);
    }
    return ranges;
}

} // namespace SyntaxHighlighterColours
