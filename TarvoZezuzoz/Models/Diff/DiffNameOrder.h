#pragma once

// The order of names in the changed-file tree, as a file browser sorts them: locale-aware,
// case-insensitive, runs of digits compared by value (file2 before file10).

#include <QCollator>
#include <QString>

class DiffNameOrder {
public:
    DiffNameOrder();

    bool less(const QString& left, const QString& right) const { return m_collator.compare(left, right) < 0; }

private:
    QCollator m_collator;
};
