#include <TarvoZezuzoz/Models/MarkdownFormatting.h>

namespace {

QString orWord(const QString& selected, const char* word)
{
    return selected.isEmpty() ? QString::fromLatin1(word) : selected;
}

QString insertionFor(MarkdownFormat format, const QString& selected, const QString& lineBreak)
{
    const QString fence = QStringLiteral("```");
    switch (format) {
    case MarkdownFormat::heading:
        return lineBreak + QStringLiteral("## ") + orWord(selected, "Heading");
    case MarkdownFormat::bold:
        return QStringLiteral("**") + orWord(selected, "bold") + QStringLiteral("**");
    case MarkdownFormat::italic:
        return QLatin1Char('_') + orWord(selected, "italic") + QLatin1Char('_');
    case MarkdownFormat::code:
        if (selected.contains(QLatin1Char('\n')))
            return QLatin1Char('\n') + fence + QLatin1Char('\n') + selected + QLatin1Char('\n') + fence + QLatin1Char('\n');
        return QLatin1Char('`') + orWord(selected, "code") + QLatin1Char('`');
    case MarkdownFormat::link:
        return QLatin1Char('[') + orWord(selected, "title") + QStringLiteral("](https://)");
    case MarkdownFormat::bullet:
        return lineBreak + QStringLiteral("- ") + selected;
    case MarkdownFormat::numbered:
        return lineBreak + QStringLiteral("1. ") + selected;
    case MarkdownFormat::task:
        return lineBreak + QStringLiteral("- [ ] ") + selected;
    case MarkdownFormat::quote:
        return lineBreak + QStringLiteral("> ") + selected;
    case MarkdownFormat::mention:
        return QStringLiteral("@");
    }
    return selected;
}

}  // namespace

TextInsertion applyMarkdownFormat(MarkdownFormat format, const QString& text, TextRange selection)
{
    const bool fits = selection.location >= 0 && selection.length >= 0 && selection.end() <= text.size();
    const TextRange range = fits ? selection : TextRange{text.size(), 0};
    const QString selected = text.mid(range.location, range.length);
    const bool startsLine = range.location == 0 || text.at(range.location - 1) == QLatin1Char('\n');
    const QString insertion = insertionFor(format, selected, startsLine ? QString() : QStringLiteral("\n"));
    QString result = text;
    result.replace(range.location, range.length, insertion);
    return {result, range.location + insertion.size()};
}
