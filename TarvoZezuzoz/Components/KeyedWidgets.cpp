#include "KeyedWidgets.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>

#include <algorithm>
#include <map>
#include <utility>

KeyedWidgets::KeyedWidgets(QLayout& layout, int first) : m_layout(layout), m_first(first) {}

void KeyedWidgets::show(const std::vector<std::string>& keys, const Make& make)
{
    std::map<std::string, QPointer<QWidget>> old;
    for (auto& [key, widget] : m_parts)
        if (widget)
            old.emplace(key, widget);
    std::vector<std::pair<std::string, QPointer<QWidget>>> next;
    for (const std::string& key : keys) {
        if (std::ranges::any_of(next, [&](const auto& part) { return part.first == key; }))
            continue;
        QPointer<QWidget> widget;
        if (const auto kept = old.find(key); kept != old.end()) {
            widget = kept->second;
            old.erase(kept);
        } else {
            widget = make(key);
        }
        if (widget)
            next.emplace_back(key, widget);
    }
    for (auto& [key, widget] : old) {
        m_layout.removeWidget(widget);
        letGo(widget);
    }
    std::vector<QWidget*> widgets;
    for (const auto& [key, widget] : next)
        widgets.push_back(widget);
    place(widgets);
    m_parts = std::move(next);
}

void KeyedWidgets::place(const std::vector<QWidget*>& widgets)
{
    if (auto* box = qobject_cast<QBoxLayout*>(&m_layout)) {
        for (std::size_t index = 0; index < widgets.size(); ++index) {
            const int wanted = m_first + int(index);
            if (box->indexOf(widgets[index]) == wanted)
                continue;
            box->removeWidget(widgets[index]);
            box->insertWidget(wanted, widgets[index]);
        }
        return;
    }
    // A layout without places to insert at: its parts go in again, in order, once the order differs.
    bool inOrder = m_layout.count() == int(widgets.size());
    for (std::size_t index = 0; inOrder && index < widgets.size(); ++index)
        inOrder = m_layout.itemAt(int(index))->widget() == widgets[index];
    if (inOrder)
        return;
    for (QWidget* widget : widgets)
        m_layout.removeWidget(widget);
    for (QWidget* widget : widgets)
        m_layout.addWidget(widget);
}

QWidget* KeyedWidgets::part(const std::string& key) const
{
    const auto found = std::ranges::find(m_parts, key, &std::pair<std::string, QPointer<QWidget>>::first);
    return found == m_parts.end() ? nullptr : found->second.data();
}

std::vector<std::string> KeyedWidgets::keys() const
{
    std::vector<std::string> shown;
    for (const auto& [key, widget] : m_parts)
        if (widget)
            shown.push_back(key);
    return shown;
}

void KeyedWidgets::letGo(QWidget* widget)
{
    if (!widget)
        return;
    // Out of its parent at once, so that nothing looking through the view finds it any more.
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

QWidget* KeyedWidgets::openWindowFrom(const QWidget& widget)
{
    for (QWidget* open : {QApplication::activePopupWidget(), QApplication::activeModalWidget()})
        for (const QWidget* up = open; up; up = up->parentWidget())
            if (up == &widget)
                return open;
    return nullptr;
}

namespace {

// Runs its call once, when the window it watches hides or is destroyed.
class ClosingWatch final : public QObject {
public:
    ClosingWatch(QWidget& window, QObject& context, std::function<void()> then) : QObject(&context), m_then(std::move(then))
    {
        window.installEventFilter(this);
        connect(&window, &QObject::destroyed, this, &ClosingWatch::fire);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            fire();
        return false;
    }

private:
    void fire()
    {
        if (!m_then)
            return;
        // Later: the window is still closing, and the call may take its opener apart.
        QMetaObject::invokeMethod(parent(), std::exchange(m_then, nullptr), Qt::QueuedConnection);
        deleteLater();
    }

    std::function<void()> m_then;
};

} // namespace

void KeyedWidgets::afterClosing(QWidget& window, QObject& context, std::function<void()> then)
{
    new ClosingWatch(window, context, std::move(then));
}
