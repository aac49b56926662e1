#pragma once

// A section's caption with its plus button, always drawn; the button does what the section says,
// and nothing where the section gives it nothing to do.

#include <QWidget>

#include <functional>

class QAbstractButton;

class SidebarSectionHeader final : public QWidget {
    Q_OBJECT

public:
    SidebarSectionHeader(const QString& title, std::function<void()> add, QWidget* parent = nullptr);

    QAbstractButton* addButton() const { return m_add; }

private:
    QAbstractButton* m_add;
};
