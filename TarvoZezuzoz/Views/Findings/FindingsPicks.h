#pragma once

// The findings a person picked in the findings explorer, by pick key. The statistics screen owns
// one and hands it to the explorer and to the pick bar, so the picks outlive the explorer.

#include <QObject>

#include <set>
#include <string>

class FindingsPicks final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const std::set<std::string>& keys() const { return m_keys; }
    bool contains(const std::string& key) const { return m_keys.contains(key); }
    bool empty() const { return m_keys.empty(); }
    // Says so only when the set changed.
    void set(std::set<std::string> keys);
    void toggle(const std::string& key);

signals:
    void changed();

private:
    std::set<std::string> m_keys;
};
