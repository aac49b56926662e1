#include <TarvoZezuzoz/Models/TextQuery.h>

#include <QRegularExpression>

std::optional<TriggerQuery> findTriggerQuery(const QString& text, qsizetype cursor,
    std::optional<qsizetype> dismissedAt, const QRegularExpression& pattern)
{
    if (cursor < 0 || cursor > text.size())
        return std::nullopt;
    const QString before = text.first(cursor);
    const auto match = pattern.match(before);
    // "$" also matches before a final line break; a query must end at the cursor itself, or the
    // picker would stay open on the next line.
    if (!match.hasMatch() || match.capturedEnd(0) != before.size())
        return std::nullopt;
    const TextRange range{match.capturedStart(1) - 1, match.capturedLength(1) + 1};
    if (dismissedAt == range.location)
        return std::nullopt;
    return TriggerQuery{range, match.captured(1)};
}

TextInsertion replacingRange(const QString& text, TextRange range, const QString& replacement)
{
    if (range.location < 0 || range.length < 0 || range.end() > text.size())
        return {text, text.size()};
    QString result = text;
    result.replace(range.location, range.length, replacement);
    return {result, range.location + replacement.size()};
}

QList<uint> scalarOrderKey(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C).toUcs4();
}
