#pragma once

// Positions in text a person writes, in UTF-16 code units as Qt's text widgets report them, and the
// trigger query ("@" or "#" followed by what is typed) that the mention and task pickers follow.

#include <QList>
#include <QString>

#include <optional>

class QRegularExpression;

struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;

    qsizetype end() const { return location + length; }
    bool contains(qsizetype offset) const { return location <= offset && offset < end(); }

    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// The text after a pick and where the cursor goes.
struct TextInsertion {
    QString text;
    qsizetype cursor = 0;

    friend bool operator==(const TextInsertion&, const TextInsertion&) = default;
};

// A trigger with the characters typed after it, up to the cursor.
struct TriggerQuery {
    TextRange range;
    QString term;

    friend bool operator==(const TriggerQuery&, const TriggerQuery&) = default;
};

// The query that `pattern` (ending in "$", its first group the typed characters) finds in the text
// before the cursor; none when the trigger stands at `dismissedAt`.
std::optional<TriggerQuery> findTriggerQuery(const QString& text, qsizetype cursor,
    std::optional<qsizetype> dismissedAt, const QRegularExpression& pattern);

// The text with `range` replaced by `replacement`, the cursor just after it. A range that no longer
// fits the text changes nothing and leaves the cursor at the text's end.
TextInsertion replacingRange(const QString& text, TextRange range, const QString& replacement);

// The key that orders strings by Unicode scalar values after canonical composition, so the order is
// the same however the text was typed and does not follow UTF-16's surrogate quirks. Case-sensitive:
// "Zed" comes before "amy".
QList<uint> scalarOrderKey(const QString& text);
