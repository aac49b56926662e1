#pragma once

// How long a one-time enrolment code has left, as the line under the code reads it: seconds in its
// last minute, whole minutes rounded up before that, and the moment it ran out once it has.

#include <QLocale>
#include <QString>

#include <chrono>
#include <optional>

struct EnrolmentExpiry {
    QString text;
    bool expired = false;

    friend bool operator==(const EnrolmentExpiry&, const EnrolmentExpiry&) = default;
};

// `expiresAt` is in milliseconds since 1970, as the factory sends it.
EnrolmentExpiry enrolmentExpiry(double expiresAt, std::chrono::system_clock::time_point now,
                                const QLocale& locale = QLocale());

// The moment `expiresAt` as the locale's short time, without a date.
QString enrolmentExpiryTime(double expiresAt, const QLocale& locale = QLocale());

// How long a code is good for, from its own expiry: "The code works once, until 14:32.", or without a
// code yet "The code works once." Factories choose the lifetime, so no fixed one is promised.
QString enrolmentCodeLifetime(std::optional<double> expiresAt, const QLocale& locale = QLocale());
