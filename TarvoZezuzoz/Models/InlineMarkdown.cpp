#include <TarvoZezuzoz/Models/InlineMarkdown.h>

#include <TarvoZezuzoz/Models/TaskRefQuery.h>

#include <QRegularExpression>

#include <algorithm>

bool InlineRun::sameLook(const InlineRun& other) const
{
    return intents == other.intents && link == other.link && foreground == other.foreground
           && background == other.background;
}

InlineText::InlineText(QString text) : m_text(std::move(text))
{
    if (!m_text.isEmpty())
        m_runs.push_back({{0, m_text.size()}, {}, {}});
}

void InlineText::append(const QString& text, const InlineRun& look)
{
    if (text.isEmpty())
        return;
    if (!m_runs.empty() && m_runs.back().sameLook(look)) {
        m_runs.back().range.length += text.size();
    } else {
        InlineRun run = look;
        run.range = {m_text.size(), text.size()};
        m_runs.push_back(std::move(run));
    }
    m_text += text;
}

void InlineText::splitAt(qsizetype offset)
{
    const auto run = std::find_if(m_runs.begin(), m_runs.end(),
        [offset](const InlineRun& one) { return one.range.location < offset && offset < one.range.end(); });
    if (run == m_runs.end())
        return;
    InlineRun tail = *run;
    tail.range = {offset, run->range.end() - offset};
    run->range.length = offset - run->range.location;
    m_runs.insert(std::next(run), std::move(tail));
}

void InlineText::joinEqualNeighbours()
{
    std::vector<InlineRun> joined;
    for (auto& run : m_runs) {
        if (!joined.empty() && joined.back().sameLook(run))
            joined.back().range.length += run.range.length;
        else
            joined.push_back(std::move(run));
    }
    m_runs = std::move(joined);
}

void InlineText::apply(TextRange range, const std::function<void(InlineRun&)>& change)
{
    const auto start = std::clamp<qsizetype>(range.location, 0, m_text.size());
    const auto end = std::clamp<qsizetype>(range.end(), start, m_text.size());
    if (start == end)
        return;
    splitAt(start);
    splitAt(end);
    for (auto& run : m_runs)
        if (run.range.location >= start && run.range.end() <= end)
            change(run);
    joinEqualNeighbours();
}

bool InlineText::any(TextRange range, const std::function<bool(const InlineRun&)>& test) const
{
    return std::any_of(m_runs.begin(), m_runs.end(), [&](const InlineRun& run) {
        return run.range.location < range.end() && range.location < run.range.end() && test(run);
    });
}

namespace {

bool hasCode(const InlineRun& run)
{
    return run.intents.testFlag(InlineIntent::code);
}

void makeBoldIn(InlineRun& run, InlineColor colour)
{
    run.intents = InlineIntent::strong;
    run.foreground = colour;
}

} // namespace

bool InlineMarkdown::isAllowedLink(const QString& link)
{
    static const QRegularExpression scheme(QStringLiteral("^(?i:https?|mailto):"));
    return scheme.match(link).hasMatch();
}

void InlineMarkdown::keepSafeLinks(InlineText& text)
{
    text.apply({0, text.text().size()}, [](InlineRun& run) {
        if (hasCode(run))
            run.background = InlineColor::fill;
        if (!run.link.isEmpty() && !isAllowedLink(run.link))
            run.link.clear();
    });
}

void InlineMarkdown::colourMentions(InlineText& text, const std::vector<Agent>& people)
{
    for (const auto& person : people) {
        if (!person.github || person.github->empty())
            continue;
        // The "@" stands where a mention may be typed, and the login ends where a login could not go on.
        const QRegularExpression mention(QStringLiteral("(?<![\\w.@/-])@")
                                             + QRegularExpression::escape(QString::fromStdString(*person.github))
                                             + QStringLiteral("(?![\\w-])"),
            QRegularExpression::UseUnicodePropertiesOption);
        auto matches = mention.globalMatch(text.text());
        while (matches.hasNext()) {
            const auto match = matches.next();
            const TextRange range{match.capturedStart(), match.capturedLength()};
            if (!text.any(range, hasCode))
                text.apply(range, [](InlineRun& run) { makeBoldIn(run, InlineColor::mention); });
        }
    }
}

void InlineMarkdown::linkTasks(InlineText& text, const QSet<QString>& known)
{
    for (const auto& reference : TaskRefQuery::references(text.text(), known)) {
        if (text.any(reference.range, [](const InlineRun& run) { return !run.link.isEmpty() || hasCode(run); }))
            continue;
        text.apply(reference.range, [&reference](InlineRun& run) {
            makeBoldIn(run, InlineColor::accent);
            run.link = TaskRefQuery::link(reference.id);
        });
    }
}

InlineText InlineMarkdown::styled(const QString& source, const std::vector<Agent>& people, const QSet<QString>& known)
{
    InlineText text = parse(source);
    keepSafeLinks(text);
    colourMentions(text, people);
    linkTasks(text, known);
    return text;
}
