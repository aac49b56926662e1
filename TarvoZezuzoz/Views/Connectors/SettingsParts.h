#pragma once

// The pieces the connectors and integrations panes share: the rounded box their rows sit in, and
// the placeholder a pane shows when there is nothing it can show.

#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QString>
#include <QVBoxLayout>
#include <QWidget>

class SettingsGroupBox final : public QWidget {
public:
    explicit SettingsGroupBox(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override { paintCardSurface(*this, 10, Theme::cardBG, Theme::stroke); }
};

// The pane's "Not connected" or "Needs a newer server" page, named `name`.
inline QWidget* settingsUnavailable(const QString& name, const QString& title, Symbol icon, const QString& detail, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    holder->setObjectName(name);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 40, 0, 40);
    layout->addWidget(new EmptyStateView(EmptyState{title, icon, detail, std::nullopt, std::nullopt}, holder), 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return holder;
}
