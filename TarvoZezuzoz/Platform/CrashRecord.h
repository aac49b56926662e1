#pragma once

// A crash leaves a short record behind: the signal, the release and the screen the person was on,
// written from the signal handler with nothing but async-signal-safe calls into a file prepared
// beforehand. The next start reads it and reports it.

#include <QString>

#include <optional>

class CrashRecord {
public:
    struct Contents {
        int signal = 0;
        QString release;
        QString screen;
        friend bool operator==(const Contents&, const Contents&) = default;
    };

    // Installs the handler for the fatal signals, writing to `path`. Only one record path per process;
    // installing again moves it. False when the path is too long to keep.
    static bool install(const QString& path, const QString& release);
    // The screen named in a later record; kept in a fixed buffer the handler can read.
    static void setScreen(const QString& screen);

    // The record at `path`, or none when there is none or it does not read.
    static std::optional<Contents> read(const QString& path);
    // "SIGSEGV" and the like; "signal N" for others.
    static QString signalName(int signal);
};
