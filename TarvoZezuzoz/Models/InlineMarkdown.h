#pragma once

// The inline Markdown of one block as styled runs: emphasis, strong emphasis, strikethrough, code
// spans and links, then coloured @mentions and links to known tasks laid over them. Block syntax is
// not read and whitespace stays as written. Colours are roles that the views resolve per scheme.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/TextQuery.h>

#include <QFlags>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

enum class InlineIntent : unsigned { emphasis = 1, strong = 2, code = 4, strikethrough = 8 };
Q_DECLARE_FLAGS(InlineIntents, InlineIntent)
Q_DECLARE_OPERATORS_FOR_FLAGS(InlineIntents)

// A colour role of a run; `none` leaves the block's own colour.
enum class InlineColor { none, mention, accent, fill };

struct InlineRun {
    TextRange range;
    InlineIntents intents;
    // Empty when the run is no link.
    QString link;
    InlineColor foreground = InlineColor::none;
    InlineColor background = InlineColor::none;

    bool sameLook(const InlineRun& other) const;
    friend bool operator==(const InlineRun&, const InlineRun&) = default;
};

// A text and the runs that cover it exactly, in order, none empty.
class InlineText {
public:
    InlineText() = default;
    explicit InlineText(QString text);

    const QString& text() const { return m_text; }
    const std::vector<InlineRun>& runs() const { return m_runs; }

    // Appends text in one look, joining the last run when the look is the same.
    void append(const QString& text, const InlineRun& look);
    // Changes every run inside `range`, splitting the runs at its ends first.
    void apply(TextRange range, const std::function<void(InlineRun&)>& change);
    // Whether any run overlapping `range` passes the test.
    bool any(TextRange range, const std::function<bool(const InlineRun&)>& test) const;

    friend bool operator==(const InlineText&, const InlineText&) = default;

private:
    void splitAt(qsizetype offset);
    void joinEqualNeighbours();

    QString m_text;
    std::vector<InlineRun> m_runs;
};

namespace InlineMarkdown {

// The runs of the inline markup of `source`; markup that does not close stays as typed. Never fails.
InlineText parse(const QString& source);

// Whether a link written in the source may stay clickable: "http", "https" and "mailto" in any case.
bool isAllowedLink(const QString& link);
// Code gets the fill background; links of any other scheme, or of none, turn to plain text.
void keepSafeLinks(InlineText& text);
// "@" and the login of each person with one: bold in the mention colour. Never inside code, and only
// where the login ends ("@ann" is not a mention inside "@anna") and the "@" does not follow a word.
void colourMentions(InlineText& text, const std::vector<Agent>& people);
// Each known task id outside links and code becomes a bold accent link "tarvo-task://" and the id.
void linkTasks(InlineText& text, const QSet<QString>& known);

// All of the above in order: the styled text of one block.
InlineText styled(const QString& source, const std::vector<Agent>& people, const QSet<QString>& known);

} // namespace InlineMarkdown
