#pragma once

// The "@" mention being typed at the cursor, the people who match it, and the text once one of them
// is picked. Pure functions of their arguments; the host keeps where a picker was dismissed.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/TextQuery.h>

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

struct MentionQuery {
    // From the "@" up to the cursor.
    TextRange range;
    // What was typed after the "@": up to 39 ASCII letters, digits and "-".
    QString term;

    // The query that ends at `cursor`; none when there is none or its "@" stands at `dismissedAt`.
    static std::optional<MentionQuery> find(const QString& text, qsizetype cursor,
        std::optional<qsizetype> dismissedAt = std::nullopt);
    // The people with a GitHub login who match `query`, best first, at most `limit`.
    static std::vector<Agent> matches(const std::vector<Agent>& people, const QString& query, std::size_t limit);
    // How well a person matches: 0 login prefix, 1 name word prefix, 2 contained; none otherwise.
    static std::optional<int> score(const Agent& person, const QString& query);

    // The text with the query replaced by "@login " and the cursor after the space.
    TextInsertion inserting(const Agent& person, const QString& text) const;

    friend bool operator==(const MentionQuery&, const MentionQuery&) = default;
};
