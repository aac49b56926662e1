#pragma once

// The pieces the connectors and integrations panes share: the rounded box their rows sit in, and
// the placeholder a pane shows when there is nothing it can show.

#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QString>
#include <QVBoxLayout>
#include <QWidget>

// The page a factory pane shows instead of its content: the symbol drawn large, the title under it
// as the heading and the detail under that, centred, with room above and below.
class SettingsUnavailable final : public QWidget {
public:
    SettingsUnavailable(const QString& title, Symbol systemImage, const QString& detail, QWidget* parent = nullptr)
        : QWidget(parent), m_title(title), m_detail(detail)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 40, 0, 40);
        layout->addWidget(new EmptyStateView(EmptyState{title, systemImage, detail, std::nullopt, std::nullopt}, this), 0, Qt::AlignHCenter);
        layout->addStretch(1);
    }

    const QString& title() const { return m_title; }
    const QString& detail() const { return m_detail; }

private:
    QString m_title;
    QString m_detail;
};

// The pane's "Not connected" or "Needs a newer server" page, named `name`.
inline SettingsUnavailable* settingsUnavailable(const QString& name, const QString& title, Symbol icon, const QString& detail, QWidget* parent)
{
    auto* page = new SettingsUnavailable(title, icon, detail, parent);
    page->setObjectName(name);
    return page;
}
