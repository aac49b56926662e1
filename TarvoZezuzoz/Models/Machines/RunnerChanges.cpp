#include <TarvoZezuzoz/Models/Machines/RunnerChanges.h>

#include <TarvoKit/Client/FeedState.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <memory>

namespace runnerchangesparts {

using Block = RunnerChanges::NoteBlock;

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == QChar(0x85) || c == QChar(0x2028) ||
           c == QChar(0x2029);
}

QStringList lines(QString notes)
{
    notes.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList found;
    qsizetype start = 0;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (!isLineBreak(notes[i]))
            continue;
        found << notes.mid(start, i - start);
        start = i + 1;
    }
    found << notes.mid(start);
    return found;
}

// Spaces and tabs trimmed from both ends; line breaks never reach here.
QString trimmed(const QString& line)
{
    qsizetype first = 0;
    qsizetype last = line.size();
    while (first < last && line[first].isSpace())
        ++first;
    while (last > first && line[last - 1].isSpace())
        --last;
    return line.mid(first, last - first);
}

class NotesReader {
public:
    void read(const QString& line)
    {
        const QString t = trimmed(line);
        if (t.isEmpty()) {
            closeParagraph();
        } else if (t.startsWith(QStringLiteral("- ")) || t.startsWith(QStringLiteral("* "))) {
            closeParagraph();
            m_blocks.push_back({Block::Kind::bullet, trimmed(t.mid(2))});
        } else if (t.startsWith(u'#')) {
            closeParagraph();
            qsizetype marks = 0;
            while (marks < t.size() && t[marks] == u'#')
                ++marks;
            m_blocks.push_back({Block::Kind::heading, trimmed(t.mid(marks))});
        } else if (line[0].isSpace() && m_paragraph.isEmpty() && !m_blocks.empty() &&
                   m_blocks.back().kind == Block::Kind::bullet) {
            m_blocks.back().text += u' ' + t;
        } else {
            m_paragraph << t;
        }
    }

    std::vector<Block> finish()
    {
        closeParagraph();
        return std::move(m_blocks);
    }

private:
    void closeParagraph()
    {
        if (m_paragraph.isEmpty())
            return;
        m_blocks.push_back({Block::Kind::paragraph, m_paragraph.join(u' ')});
        m_paragraph.clear();
    }

    QStringList m_paragraph;
    std::vector<Block> m_blocks;
};

bool newerThan(const std::string& version, const std::optional<std::string>& since)
{
    return !since || FeedState::version(*since, version);
}

QString counted(std::size_t n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" release") : QStringLiteral(" releases"));
}

QString spanLine(const std::vector<Wire::RunnerRelease>& considered)
{
    return QString::fromStdString(considered.back().version) + QStringLiteral(" to ") + QString::fromStdString(considered.front().version) +
           QStringLiteral(", newest first");
}

// The day in the locale's long date form, written by ICU in UTC; none when ICU has no data for it.
std::optional<QString> longDate(const QDate& day, const QLocale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = locale.name().toUtf8();
    const icu::Locale where(name.constData());
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(where, status));
    if (U_FAILURE(status))
        return std::nullopt;
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("yMMMMd"), status);
    icu::SimpleDateFormat format(pattern, where, status);
    if (U_FAILURE(status))
        return std::nullopt;
    format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString("UTC")));
    const QDateTime noon(day, QTime(12, 0), QTimeZone::utc());
    icu::UnicodeString written;
    format.format(static_cast<UDate>(noon.toMSecsSinceEpoch()), written);
    return QString(reinterpret_cast<const QChar*>(written.getBuffer()), written.length());
}

} // namespace runnerchangesparts

namespace RunnerChanges {

std::vector<NoteBlock> blocks(const QString& notes)
{
    runnerchangesparts::NotesReader reader;
    for (const QString& line : runnerchangesparts::lines(notes))
        reader.read(line);
    return reader.finish();
}

RangeTitle rangeTitle(const std::vector<Wire::RunnerRelease>& listed, const std::optional<std::string>& since,
                      const std::string& machineName, bool showAll)
{
    using namespace runnerchangesparts;
    std::vector<Wire::RunnerRelease> considered;
    std::ranges::copy_if(listed, std::back_inserter(considered),
                         [&](const Wire::RunnerRelease& release) { return showAll || newerThan(release.version, since); });
    const std::size_t n = considered.size();
    if (showAll)
        return {QStringLiteral("Every runner release · ") + counted(n),
                n >= 2 ? std::optional(spanLine(considered)) : std::nullopt};
    if (n == 0) {
        const auto version = since ? since : listed.empty() ? std::nullopt : std::optional(listed.front().version);
        if (!version)
            return {QStringLiteral("No runner releases yet"), std::nullopt};
        return {QString::fromStdString(machineName) + QStringLiteral(" runs ") + QString::fromStdString(*version) + QStringLiteral(", the latest release"),
                std::nullopt};
    }
    if (n == 1) {
        const auto day = publishedDay(considered.front().publishedAt);
        return {QStringLiteral("Runner ") + QString::fromStdString(considered.front().version),
                day ? std::optional(dayText(*day)) : std::nullopt};
    }
    const QString title = since ? QStringLiteral("Changes since ") + QString::fromStdString(*since)
                                : QStringLiteral("Changes up to ") + QString::fromStdString(considered.front().version);
    return {title + QStringLiteral(" · ") + counted(n), spanLine(considered)};
}

std::vector<Wire::RunnerRelease> closedWithRunning(std::vector<Wire::RunnerRelease> listed,
                                                   const std::vector<Wire::RunnerRelease>& feed,
                                                   const std::optional<std::string>& running)
{
    if (!running || std::ranges::find(listed, *running, &Wire::RunnerRelease::version) != listed.end())
        return listed;
    const auto found = std::ranges::find(feed, *running, &Wire::RunnerRelease::version);
    if (found != feed.end())
        listed.push_back(*found);
    return listed;
}

std::optional<QString> versionLine(const std::optional<std::string>& since, const std::optional<std::string>& target)
{
    if (!since)
        return target ? std::optional(QString::fromStdString(*target)) : std::nullopt;
    if (target && FeedState::version(*since, *target))
        return QString::fromStdString(*since) + QStringLiteral(" → ") + QString::fromStdString(*target);
    return QString::fromStdString(*since);
}

std::optional<QDate> publishedDay(const std::optional<std::string>& publishedAt)
{
    static const QRegularExpression internetDateTime(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}[Tt]\d{2}:\d{2}:\d{2}(\.\d+)?([Zz]|[+-]\d{2}:\d{2})$)"));
    if (!publishedAt)
        return std::nullopt;
    const QString text = QString::fromStdString(*publishedAt);
    if (!internetDateTime.match(text).hasMatch())
        return std::nullopt;
    const QDateTime moment = QDateTime::fromString(text.toUpper(), Qt::ISODateWithMs);
    if (!moment.isValid())
        return std::nullopt;
    return moment.toUTC().date();
}

QString dayText(const QDate& day, const QLocale& locale)
{
    return runnerchangesparts::longDate(day, locale).value_or(locale.toString(day, QStringLiteral("MMMM d, yyyy")));
}

bool hasNotes(const std::optional<std::string>& notes)
{
    return notes && !QString::fromStdString(*notes).trimmed().isEmpty();
}

} // namespace RunnerChanges
