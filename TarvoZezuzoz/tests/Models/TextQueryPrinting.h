#pragma once

// Readable failure messages for the text query records.

#include <TarvoZezuzoz/Models/MentionQuery.h>
#include <TarvoZezuzoz/Models/TaskRefQuery.h>
#include <TarvoZezuzoz/tests/Support/TextPrinting.h>

#include <ostream>

inline void PrintTo(const TextRange& range, std::ostream* out)
{
    *out << '(' << range.location << ", " << range.length << ')';
}

inline void PrintTo(const TextInsertion& insertion, std::ostream* out)
{
    PrintTo(insertion.text, out);
    *out << " cursor " << insertion.cursor;
}

inline void PrintTo(const MentionQuery& query, std::ostream* out)
{
    PrintTo(query.range, out);
    *out << " @";
    PrintTo(query.term, out);
}

inline void PrintTo(const TaskRefQuery& query, std::ostream* out)
{
    PrintTo(query.range, out);
    *out << " #";
    PrintTo(query.term, out);
}

inline void PrintTo(const TaskReference& reference, std::ostream* out)
{
    PrintTo(reference.range, out);
    *out << ' ';
    PrintTo(reference.id, out);
}
