#include <TarvoZezuzoz/Components/Text/InlineTextFormat.h>

#include <TarvoZezuzoz/Models/TaskRefQuery.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QFontDatabase>
#include <QTextCursor>

namespace {

QColor colourOf(InlineColor role, Scheme scheme)
{
    switch (role) {
    case InlineColor::mention:
        return Theme::mention.in(scheme);
    case InlineColor::accent:
        return Theme::accent.in(scheme);
    case InlineColor::fill:
        return Theme::fill.in(scheme);
    case InlineColor::none:
        break;
    }
    return {};
}

void setLink(QTextCharFormat& format, const QString& link, Scheme scheme)
{
    format.setAnchor(true);
    format.setAnchorHref(link);
    format.setForeground(Theme::accent.in(scheme));
    // Web links say they leave the app; task links are told by their bold accent alone.
    format.setFontUnderline(!link.startsWith(QString::fromUtf16(TaskRefQuery::linkPrefix), Qt::CaseInsensitive));
}

} // namespace

QTextCharFormat InlineTextFormat::of(const InlineRun& run, const QTextCharFormat& base, Scheme scheme)
{
    QTextCharFormat format = base;
    if (run.intents.testFlag(InlineIntent::code)) {
        format.setFontFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
        format.setFontFixedPitch(true);
    }
    if (run.intents.testFlag(InlineIntent::emphasis))
        format.setFontItalic(true);
    if (run.intents.testFlag(InlineIntent::strong))
        format.setFontWeight(QFont::Bold);
    if (run.intents.testFlag(InlineIntent::strikethrough))
        format.setFontStrikeOut(true);
    if (!run.link.isEmpty())
        setLink(format, run.link, scheme);
    if (run.foreground != InlineColor::none)
        format.setForeground(colourOf(run.foreground, scheme));
    if (run.background != InlineColor::none)
        format.setBackground(colourOf(run.background, scheme));
    return format;
}

void InlineTextFormat::insert(QTextCursor& cursor, const InlineText& text, const QTextCharFormat& base, Scheme scheme)
{
    // A line break written inside a block breaks the line, not the block, so list markers and
    // block formats are not repeated.
    for (const auto& run : text.runs())
        cursor.insertText(text.text().mid(run.range.location, run.range.length).replace(u'\n', QChar::LineSeparator),
            of(run, base, scheme));
}
