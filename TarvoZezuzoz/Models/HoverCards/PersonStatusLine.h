#pragma once

// The line under a person's status that says when it ends, and equality of statuses.

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <QDateTime>
#include <QLocale>

#include <optional>
#include <string>

// "until " and the end time in `locale`, in the time zone of `now`: the hour and minute when the
// status ends on the same calendar day as `now`, else the abbreviated weekday before them. Nothing
// for a status without an end.
std::optional<std::string> untilLine(const PersonStatus& status, const QDateTime& now, const QLocale& locale = QLocale());

bool operator==(const PersonStatus& one, const PersonStatus& other);
