#pragma once

// The parts of a view that come and go with its data, kept by key in one layout. A refresh names
// the keys it shows, in order: a part whose key stays is kept as it is (with whatever a person holds
// in it: typed text, an open menu, focus), a new key makes its part, and a part whose key went is
// hidden and let go later, never under its own event. A key names what its part shows: a part that
// follows its data itself has a key of its own name; a part built from a value has a `versioned` key,
// so it is made again exactly when that value changes.

#include <QPointer>
#include <QWidget>

#include <any>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QLayout;

class KeyedWidgets final {
public:
    using Make = std::function<QWidget*(const std::string& key)>;

    // The parts stand in `layout` from `first` on; in a box layout other items may stand before them
    // and after them, any other layout (a flow of chips) holds the parts alone.
    explicit KeyedWidgets(QLayout& layout, int first = 0);

    // Shows the parts of `keys` in that order. `make` may answer none for a key: it is then left out.
    void show(const std::vector<std::string>& keys, const Make& make);
    // The part of `key`, while it is shown.
    QWidget* part(const std::string& key) const;
    // The keys shown, in order.
    std::vector<std::string> keys() const;
    bool empty() const { return m_parts.empty(); }

    // The key of a part built from `value`: the same while the value stays equal to the one seen
    // last under `name`, a new one once it differs.
    template <class T>
    std::string versioned(const std::string& name, const T& value)
    {
        Version& version = m_versions[name];
        const T* seen = std::any_cast<T>(&version.value);
        if (!seen || !(*seen == value)) {
            version.value = value;
            ++version.number;
        }
        return name + "#" + std::to_string(version.number);
    }

    // Hides `widget`, takes it out of its parent and deletes it once control is back in the event loop.
    static void letGo(QWidget* widget);
    // The popup or modal dialog open now that `widget` or a widget inside it opened (a menu's own
    // event loop may be running under it); none while nothing is open from it. A rebuild that would
    // take `widget` apart waits for it.
    static QWidget* openWindowFrom(const QWidget& widget);
    // Calls `then` once `window` hides or goes, while `context` lives.
    static void afterClosing(QWidget& window, QObject& context, std::function<void()> then);

private:
    void place(const std::vector<QWidget*>& widgets);

    struct Version {
        std::any value;
        int number = 0;
    };

    QLayout& m_layout;
    int m_first;
    std::vector<std::pair<std::string, QPointer<QWidget>>> m_parts;
    std::map<std::string, Version> m_versions;
};
