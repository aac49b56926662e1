#include <TarvoZezuzoz/Models/TaskRefQuery.h>

#include <QRegularExpression>

#include <algorithm>

namespace {

// Unicode properties give "\w" and "\d" their Unicode meanings.
const QRegularExpression& queryPattern()
{
    static const QRegularExpression pattern(QStringLiteral("(?:^|[^\\w.#/&-])#([A-Za-z0-9-]{0,39})$"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression& referencePattern()
{
    static const QRegularExpression pattern(QStringLiteral("(?<![\\w#-])#?([A-Z][A-Z0-9]*-\\d+)(?![\\w-])"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// The title's words: split at everything but letters, numbers and "_", whole code points at a time.
QStringList titleWords(const QString& title)
{
    QStringList words;
    QString word;
    for (const char32_t point : title.toUcs4()) {
        if (QChar::isLetterOrNumber(point) || point == U'_') {
            word += QString::fromUcs4(&point, 1);
        } else if (!word.isEmpty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.push_back(word);
    return words;
}

} // namespace

std::optional<TaskRefQuery> TaskRefQuery::find(const QString& text, qsizetype cursor, std::optional<qsizetype> dismissedAt)
{
    const auto found = findTriggerQuery(text, cursor, dismissedAt, queryPattern());
    if (!found)
        return std::nullopt;
    return TaskRefQuery{found->range, found->term};
}

std::optional<int> TaskRefQuery::score(const ZezuzozTask& task, const QString& query)
{
    const QString q = query.toLower();
    const QString id = QString::fromStdString(task.id).toLower();
    const QString title = QString::fromStdString(task.title).toLower();
    if (id == q)
        return 0;
    if (id.startsWith(q))
        return 1;
    const auto words = titleWords(title);
    if (std::any_of(words.begin(), words.end(), [&q](const QString& word) { return word.startsWith(q); }))
        return 2;
    if (id.contains(q) || title.contains(q))
        return 3;
    return std::nullopt;
}

std::int64_t TaskRefQuery::taskNumber(const QString& id)
{
    const auto pieces = id.split(u'-', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return 0;
    bool ok = false;
    const auto number = pieces.last().toLongLong(&ok, 10);
    return ok ? number : 0;
}

std::vector<ZezuzozTask> TaskRefQuery::matches(const std::vector<ZezuzozTask>& tasks, const QString& query,
    std::size_t limit)
{
    struct Scored {
        int score;
        std::int64_t number;
        QList<uint> id;
        const ZezuzozTask* task;
    };
    std::vector<Scored> scored;
    for (const auto& task : tasks)
        if (const auto value = score(task, query)) {
            const QString id = QString::fromStdString(task.id);
            scored.push_back({*value, taskNumber(id), scalarOrderKey(id), &task});
        }
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        if (a.score != b.score)
            return a.score < b.score;
        if (a.number != b.number)
            return a.number > b.number;
        return a.id < b.id;
    });
    std::vector<ZezuzozTask> result;
    for (std::size_t i = 0; i < std::min(limit, scored.size()); ++i)
        result.push_back(*scored[i].task);
    return result;
}

std::vector<TaskReference> TaskRefQuery::references(const QString& text, const QSet<QString>& known)
{
    if (known.isEmpty())
        return {};
    std::vector<TaskReference> found;
    auto matches = referencePattern().globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        QString id = match.captured(1);
        if (known.contains(id))
            found.push_back({{match.capturedStart(0), match.capturedLength(0)}, std::move(id)});
    }
    return found;
}

std::optional<TaskReference> TaskRefQuery::reference(qsizetype offset, const QString& text, const QSet<QString>& known)
{
    for (auto& reference : references(text, known))
        if (reference.range.contains(offset))
            return std::move(reference);
    return std::nullopt;
}

QString TaskRefQuery::link(const QString& id)
{
    return QString::fromUtf16(linkPrefix) + id;
}

std::optional<QString> TaskRefQuery::id(const QString& link)
{
    const QString prefix = QString::fromUtf16(linkPrefix);
    if (!link.startsWith(prefix, Qt::CaseInsensitive) || link.size() == prefix.size())
        return std::nullopt;
    return link.sliced(prefix.size());
}

TextInsertion TaskRefQuery::inserting(const ZezuzozTask& task, const QString& text) const
{
    return replacingRange(text, range, QString::fromStdString(task.id) + u' ');
}
