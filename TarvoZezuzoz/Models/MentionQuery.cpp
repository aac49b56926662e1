#include <TarvoZezuzoz/Models/MentionQuery.h>

#include <QRegularExpression>

#include <algorithm>

namespace {

const QRegularExpression& mentionPattern()
{
    // Unicode properties give "\w" its Unicode meaning: letters, marks, digits and connectors.
    static const QRegularExpression pattern(QStringLiteral("(?:^|[^\\w.@/-])@([A-Za-z0-9-]{0,39})$"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

bool aWordStartsWith(const QString& name, const QString& query)
{
    const auto words = name.split(u' ', Qt::SkipEmptyParts);
    return std::any_of(words.begin(), words.end(), [&query](const QString& word) { return word.startsWith(query); });
}

QString login(const Agent& person)
{
    return QString::fromStdString(person.github.value_or(std::string{}));
}

} // namespace

std::optional<MentionQuery> MentionQuery::find(const QString& text, qsizetype cursor, std::optional<qsizetype> dismissedAt)
{
    const auto found = findTriggerQuery(text, cursor, dismissedAt, mentionPattern());
    if (!found)
        return std::nullopt;
    return MentionQuery{found->range, found->term};
}

std::optional<int> MentionQuery::score(const Agent& person, const QString& query)
{
    if (!person.isHuman || !person.github)
        return std::nullopt;
    const QString q = query.toLower();
    const QString lowerLogin = login(person).toLower();
    const QString name = QString::fromStdString(person.name).toLower();
    if (lowerLogin.startsWith(q))
        return 0;
    if (aWordStartsWith(name, q))
        return 1;
    if (lowerLogin.contains(q) || name.contains(q))
        return 2;
    return std::nullopt;
}

std::vector<Agent> MentionQuery::matches(const std::vector<Agent>& people, const QString& query, std::size_t limit)
{
    struct Scored {
        int score;
        QList<uint> login;
        const Agent* person;
    };
    std::vector<Scored> scored;
    for (const auto& person : people)
        if (const auto value = score(person, query))
            scored.push_back({*value, scalarOrderKey(login(person)), &person});
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        if (a.score != b.score)
            return a.score < b.score;
        return a.login < b.login;
    });
    std::vector<Agent> result;
    for (std::size_t i = 0; i < std::min(limit, scored.size()); ++i)
        result.push_back(*scored[i].person);
    return result;
}

TextInsertion MentionQuery::inserting(const Agent& person, const QString& text) const
{
    const QString handle = person.github ? login(person) : QString::fromStdString(person.name);
    return replacingRange(text, range, u'@' + handle + u' ');
}
