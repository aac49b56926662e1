#pragma once

// A real recording made in the test: Motion JPEG frames in an AVI file, which the media player
// reads like any other recording. Each frame is a colour of its own with a white top-left quarter.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QtEndian>

#include <algorithm>
#include <string>
#include <vector>

namespace tinyvideo {

inline void putU32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

inline void putU16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

inline QByteArray chunk(const char* id, const QByteArray& body)
{
    QByteArray out(id, 4);
    putU32(out, quint32(body.size()));
    out += body;
    if (body.size() % 2 != 0)
        out.append('\0');
    return out;
}

inline QByteArray list(const char* type, const QByteArray& body)
{
    return chunk("LIST", QByteArray(type, 4) + body);
}

inline QImage frame(QSize size, int index)
{
    QImage made(size, QImage::Format_RGB32);
    made.fill(QColor::fromHsv((index * 37) % 360, 200, 220));
    QPainter(&made).fillRect(QRect(QPoint(0, 0), size / 2), Qt::white);
    return made;
}

// `frames` frames of `size` at `fps` frames a second.
inline std::string avi(QSize size, int frames, int fps)
{
    std::vector<QByteArray> jpegs;
    qsizetype largest = 0;
    for (int index = 0; index < frames; ++index) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        frame(size, index).save(&buffer, "JPG", 80);
        largest = std::max(largest, bytes.size());
        jpegs.push_back(bytes);
    }
    const auto width = quint32(size.width());
    const auto height = quint32(size.height());
    QByteArray main;
    for (quint32 field : {quint32(1'000'000 / fps), 0u, 0u, 0x10u, quint32(frames), 0u, 1u, quint32(largest), width, height, 0u, 0u, 0u, 0u})
        putU32(main, field);
    QByteArray stream("vidsMJPG", 8);
    putU32(stream, 0);
    putU16(stream, 0);
    putU16(stream, 0);
    for (quint32 field : {0u, 1u, quint32(fps), 0u, quint32(frames), quint32(largest), 0xFFFFFFFFu, 0u})
        putU32(stream, field);
    for (quint16 edge : {quint16(0), quint16(0), quint16(width), quint16(height)})
        putU16(stream, edge);
    QByteArray format;
    putU32(format, 40);
    putU32(format, width);
    putU32(format, height);
    putU16(format, 1);
    putU16(format, 24);
    format.append("MJPG", 4);
    for (quint32 field : {width * height * 3, 0u, 0u, 0u, 0u})
        putU32(format, field);
    const QByteArray header = list("hdrl", chunk("avih", main) + list("strl", chunk("strh", stream) + chunk("strf", format)));
    QByteArray movie("movi", 4);
    QByteArray index;
    for (const QByteArray& jpeg : jpegs) {
        index.append("00dc", 4);
        putU32(index, 0x10);
        putU32(index, quint32(movie.size()));
        putU32(index, quint32(jpeg.size()));
        movie += chunk("00dc", jpeg);
    }
    return chunk("RIFF", QByteArray("AVI ", 4) + header + chunk("LIST", movie) + chunk("idx1", index)).toStdString();
}

} // namespace tinyvideo
