#pragma once

// The lines of a CI check log as the log sheet shows them: numbered, markers taken out, and sorted
// into plain output, step headings, errors and warnings by the workflow markers GitHub Actions
// writes. The log comes from a build anyone can push to, so every control character but the tab is
// taken out: escape sequences could otherwise move the cursor, retitle a terminal the text is
// pasted into, or hide text from the person reading it.

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace CheckLogLines {

struct Line {
    enum class Kind { plain, step, error, warning };

    // The position among the lines kept, from 0.
    int id = 0;
    QString text;
    Kind kind = Kind::plain;

    friend bool operator==(const Line&, const Line&) = default;
};

// One line of the log without escape sequences and control characters; a tab stays.
QString cleaned(QStringView raw);
// The lines of the whole log, split at line feeds only; "##[endgroup]" lines and the empty lines at
// the end are left out.
std::vector<Line> parse(QStringView text);
// The id of the first error line, if any.
std::optional<int> firstError(const std::vector<Line>& lines);
// The line to show at the top so that the error has six lines of context above it.
int topLineFor(int errorID);
// How many decimal digits the largest line number of `count` lines has (at least one).
int numberDigits(std::size_t count);

} // namespace CheckLogLines
