#pragma once

// The parts of a list of the organisation's repositories that the Repositories pane draws its list
// with: the heading of one owner's group, one repository's row, the search field over the list and
// the line saying that nothing matched.

#include <TarvoKit/Wire/OrgRepos.h>

#include <QLineEdit>
#include <QWidget>

#include <cstddef>
#include <string>

class QHBoxLayout;

namespace RepoList {

// The owner as written in its first repository's name, muted, inset 16 at the sides, 10 above and
// 4 below.
class OwnerHeader final : public QWidget {
    Q_OBJECT

public:
    OwnerHeader(const std::string& owner, QWidget* parent = nullptr);
};

// One repository in one line, 10 apart and centred: the owner's avatar, the name and description,
// at least 10 of space, and what the list puts after it.
class Row final : public QWidget {
    Q_OBJECT

public:
    Row(const Wire::OrgRepo& repo, QWidget* parent = nullptr);

    QHBoxLayout& trailing() const { return *m_trailing; }

private:
    QHBoxLayout* m_trailing;
};

// The search over the list: a magnifying glass, "Search 1 repository" or "Search N repositories",
// and a button that clears the search.
class SearchField final : public QLineEdit {
    Q_OBJECT

public:
    explicit SearchField(QWidget* parent = nullptr);

    void setCount(std::size_t count);
};

// "No repos match ‘query’", faint.
class NoMatches final : public QWidget {
    Q_OBJECT

public:
    NoMatches(const std::string& query, QWidget* parent = nullptr);
};

} // namespace RepoList
