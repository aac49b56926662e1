#pragma once

// Rules of files pasted or dropped into Markdown text: the block of upload placeholders and where
// it goes, the name of a pasted screenshot, and a file's MIME type from its name.

#include <TarvoZezuzoz/Models/TextQuery.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <string_view>

namespace PastedFiles {

// The factory takes attachments up to 25 MB; larger files are refused before they are read.
inline constexpr qint64 sizeLimit = 26'214'400;
inline constexpr std::string_view overSizeLimit = "It's over 25 MB.";

// The placeholders, one a line, with a line break before them when `selection` does not start a
// line and one after them when more text follows on the selection's last line.
QString placeholderBlock(const QString& text, TextRange selection, const QStringList& placeholders);

// "screenshot-YYYY-MM-DD-HHMMSS.png" at that local time, whatever the locale.
QString screenshotName(const QDateTime& localTime);

// The MIME type a file's name tells, "application/octet-stream" when it tells none.
QString mimeForName(const QString& fileName);

// A selection kept within a text of `textLength` UTF-16 units.
TextRange clampedSelection(TextRange selection, qsizetype textLength);

}  // namespace PastedFiles
