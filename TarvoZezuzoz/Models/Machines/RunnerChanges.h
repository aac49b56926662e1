#pragma once

// What the runner's change list shows: release notes read into paragraphs, bullets and headings, the
// title over the listed releases, the version line and the day each release came out. The notes come
// from the factory's release feed; their links are read by the inline Markdown rules.

#include <TarvoKit/Wire/Machines.h>

#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace RunnerChanges {

struct NoteBlock {
    enum class Kind { paragraph, bullet, heading };
    Kind kind = Kind::paragraph;
    QString text;

    friend bool operator==(const NoteBlock&, const NoteBlock&) = default;
};

// The blocks of release notes: blank lines end paragraphs, "- " and "* " start bullets, "#" starts a
// heading, an indented line carries on the bullet before it, other lines join their paragraph. A
// carriage return followed by a line feed is one line break, as the other line endings are.
std::vector<NoteBlock> blocks(const QString& notes);

struct RangeTitle {
    QString title;
    std::optional<QString> secondLine;

    friend bool operator==(const RangeTitle&, const RangeTitle&) = default;
};

// The title over the listed releases (newest first), for a machine running `since`.
RangeTitle rangeTitle(const std::vector<Wire::RunnerRelease>& listed, const std::optional<std::string>& since,
                      const std::string& machineName, bool showAll);

// The releases between the machine's version and the latest, closed by the release the machine runs
// when the feed has it and it is not listed already.
std::vector<Wire::RunnerRelease> closedWithRunning(std::vector<Wire::RunnerRelease> listed,
                                                   const std::vector<Wire::RunnerRelease>& feed,
                                                   const std::optional<std::string>& running);

// "since → target" when the machine is behind the target, else what there is of the two.
std::optional<QString> versionLine(const std::optional<std::string>& since, const std::optional<std::string>& target);

// The UTC day of an ISO 8601 date-time, with or without fractional seconds; none when it reads as no date.
std::optional<QDate> publishedDay(const std::optional<std::string>& publishedAt);
// The day in the locale's long date form ("March 5, 2025" in US English).
QString dayText(const QDate& day, const QLocale& locale = QLocale());

// Whether the text holds anything once spaces and line breaks are trimmed.
bool hasNotes(const std::optional<std::string>& notes);

} // namespace RunnerChanges
