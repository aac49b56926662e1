#pragma once

// A section's caption with its plus button. The button does what its tooltip says, and shows only
// while it can: a section that gives it nothing to do (goals and people while signed out) hides it.

#include <QWidget>

#include <functional>

class QAbstractButton;

class SidebarSectionHeader final : public QWidget {
    Q_OBJECT

public:
    // `available` says whether `add` can do anything now; none means always.
    SidebarSectionHeader(const QString& title, const QString& tooltip, std::function<void()> add,
                         std::function<bool()> available = {}, QWidget* parent = nullptr);

    QAbstractButton* addButton() const { return m_add; }
    // Shows the button while it is available.
    void refresh();

private:
    QAbstractButton* m_add;
    std::function<bool()> m_available;
};
