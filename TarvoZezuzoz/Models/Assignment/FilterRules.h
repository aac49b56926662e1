#pragma once

// What the filter popovers (assign, builds-on, reviewers) share: how a typed query is trimmed and
// matched, how names and ids are ordered, and how the arrow keys move the highlight.

#include <QCollatorSortKey>
#include <QString>

#include <string>
#include <string_view>

namespace FilterRules {

// The query without spaces (any Unicode space separator) and tabs at both ends; line breaks stay.
QString trimmedQuery(const QString& query);
// Whether `text` holds `trimmed` anywhere, letter case aside (accents count).
bool holds(std::string_view text, const QString& trimmed);
// Names in the locale's order, letter case aside.
bool nameLess(std::string_view a, std::string_view b);
// The key that orders like `nameLess`, for sorting many names at once.
QCollatorSortKey nameKey(std::string_view name);
// Ids as a file browser lists names: letter case aside, runs of digits by their value.
bool idLess(std::string_view a, std::string_view b);
// The key that orders like `idLess`, for sorting many ids at once.
QCollatorSortKey idKey(std::string_view id);

// The highlight after an arrow key: one row up (`step` -1) or down (+1), held between the first and
// the last row, never wrapping; unchanged when there are no rows.
int movedHighlight(int highlighted, int count, int step);
// Whether the highlight names a row of a list of `count`.
bool highlights(int highlighted, int count);

} // namespace FilterRules
