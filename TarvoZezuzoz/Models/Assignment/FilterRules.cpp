#include <TarvoZezuzoz/Models/Assignment/FilterRules.h>

#include <QCollator>

#include <algorithm>

namespace FilterRules {

namespace {

bool isTrimmed(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// One collator per thread: making one reads the locale, which a keystroke's sort cannot afford. Texts
// are case-folded before they meet it, so letter case never decides, whatever the locale offers.
const QCollator& collator()
{
    thread_local const QCollator made;
    return made;
}

QString folded(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toCaseFolded();
}

// Each run of digits padded to one width, so that comparing the texts compares the numbers by value.
QString paddedNumbers(const QString& text)
{
    constexpr qsizetype width = 20;
    QString padded;
    padded.reserve(text.size() + width);
    for (qsizetype at = 0; at < text.size();) {
        if (!text[at].isDigit()) {
            padded += text[at++];
            continue;
        }
        qsizetype end = at;
        while (end < text.size() && text[end].isDigit())
            ++end;
        const QStringView digits = QStringView(text).mid(at, end - at);
        padded += QString(std::max<qsizetype>(0, width - digits.size()), u'0');
        padded += digits;
        at = end;
    }
    return padded;
}

} // namespace

QString trimmedQuery(const QString& query)
{
    qsizetype start = 0;
    qsizetype end = query.size();
    while (start < end && isTrimmed(query[start]))
        ++start;
    while (end > start && isTrimmed(query[end - 1]))
        --end;
    return query.mid(start, end - start);
}

bool holds(std::string_view text, const QString& trimmed)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size())).contains(trimmed, Qt::CaseInsensitive);
}

bool nameLess(std::string_view a, std::string_view b)
{
    return collator().compare(folded(a), folded(b)) < 0;
}

QCollatorSortKey nameKey(std::string_view name)
{
    return collator().sortKey(folded(name));
}

QCollatorSortKey idKey(std::string_view id)
{
    return collator().sortKey(paddedNumbers(folded(id)));
}

bool idLess(std::string_view a, std::string_view b)
{
    return idKey(a).compare(idKey(b)) < 0;
}

int movedHighlight(int highlighted, int count, int step)
{
    if (count <= 0)
        return highlighted;
    return std::clamp(highlighted + step, 0, count - 1);
}

bool highlights(int highlighted, int count)
{
    return highlighted >= 0 && highlighted < count;
}

} // namespace FilterRules
