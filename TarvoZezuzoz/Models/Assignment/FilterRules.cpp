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

// The run of digits or of other characters that starts at `at`.
QStringView run(const QString& text, qsizetype at)
{
    const bool digits = text[at].isDigit();
    qsizetype end = at;
    while (end < text.size() && text[end].isDigit() == digits)
        ++end;
    return QStringView(text).mid(at, end - at);
}

int compareNumbers(QStringView a, QStringView b)
{
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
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

bool idLess(std::string_view a, std::string_view b)
{
    const QString x = folded(a);
    const QString y = folded(b);
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < x.size() && j < y.size()) {
        const QStringView left = run(x, i);
        const QStringView right = run(y, j);
        const bool numbers = left.front().isDigit() && right.front().isDigit();
        const int order = numbers ? compareNumbers(left, right) : collator().compare(left, right);
        if (order != 0)
            return order < 0;
        i += left.size();
        j += right.size();
    }
    return x.size() - i < y.size() - j;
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
