#pragma once

// A file taken from a paste or a drop for upload. Files listed by their addresses are checked for
// their size before anything is read, so a huge file never lands in memory; it comes back with its
// refusal instead of its bytes.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

class QMimeData;

struct PastedFile {
    QByteArray data;
    QString name;
    QString mime;
    // Why the file cannot be uploaded, empty when it can.
    QString refusal;

    // In this order: local files (when any are listed, nothing else is looked at; folders and
    // unreadable files are left out); none when there is text; else one PNG screenshot named after
    // `now`. Empty means there is nothing to attach.
    static std::vector<PastedFile> read(const QMimeData& source, const QDateTime& now);
    // Whether the source lists local files or holds a picture, before any file is read.
    static bool mayHoldFiles(const QMimeData& source);

    friend bool operator==(const PastedFile&, const PastedFile&) = default;
};
