#include <TarvoZezuzoz/Components/Text/CodeHighlighting.h>

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QTextCharFormat>
#include <QTextCursor>

namespace CodeHighlighting {

using CodeHighlighter::Token;

std::optional<ThemeColor> colour(Token token)
{
    switch (token) {
    case Token::plain: return std::nullopt;
    case Token::keyword: return Theme::Syntax::keyword;
    case Token::string: return Theme::Syntax::string;
    case Token::number: return Theme::Syntax::number;
    case Token::comment: return Theme::Syntax::comment;
    case Token::type: return Theme::Syntax::type;
    case Token::added: return Theme::approve;
    case Token::removed: return Theme::State::cancelled;
    case Token::meta: return Theme::Syntax::punctuation;
    }
    return std::nullopt;
}

QTextCharFormat format(Token token, Scheme scheme)
{
    QTextCharFormat result;
    if (const std::optional<ThemeColor> foreground = colour(token))
        result.setForeground(foreground->in(scheme));
    return result;
}

QList<QTextLayout::FormatRange> formatRanges(QStringView code, std::optional<QStringView> language, Scheme scheme)
{
    QList<QTextLayout::FormatRange> ranges;
    for (const CodeHighlighter::Run& run : CodeHighlighter::runs(code, language))
        if (run.token != Token::plain && run.length > 0)
            ranges.append({int(run.start), int(run.length), format(run.token, scheme)});
    return ranges;
}

void insertHighlighted(QTextCursor& cursor, const QString& code, std::optional<QStringView> language, Scheme scheme)
{
    const QTextCharFormat base = cursor.charFormat();
    for (const CodeHighlighter::Run& run : CodeHighlighter::runs(code, language)) {
        QTextCharFormat runFormat = base;
        runFormat.merge(format(run.token, scheme));
        cursor.insertText(code.sliced(run.start, run.length), runFormat);
    }
}

} // namespace CodeHighlighting
