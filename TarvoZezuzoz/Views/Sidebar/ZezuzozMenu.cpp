#include "ZezuzozMenu.h"

#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Shared/ZezuzozIconView.h>

#include <TarvoZezuzoz/Models/ZezuzozSwitching.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Sheets.h>

using namespace SymbolLiterals;

namespace {

using Item = ZezuzozSwitching::MenuItem;

std::vector<Item> itemsOf(const ZezuzozRecords& reader)
{
    const bool signedIn = reader.isSignedIn();
    const std::string name = ZezuzozSwitching::zezuzozName(signedIn, reader.displayName(), reader.orgName());
    return ZezuzozSwitching::menuItems(reader.savedFactories(), signedIn, reader.serverKey(), name);
}

const SavedZezuzoz* savedWithKey(const ZezuzozRecords& reader, const std::string& key)
{
    for (const SavedZezuzoz& factory : reader.savedFactories())
        if (factory.id() == key)
            return &factory;
    return nullptr;
}

} // namespace

ZezuzozMenu::ZezuzozMenu(AppState& state, QWidget* parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("ZezuzozMenu"));
    const ZezuzozRecords& reader = state.factory();
    const QColor accent = Theme::accent.in(parent ? *parent : *this);
    int number = 0;
    for (const Item& entry : itemsOf(reader)) {
        const QString title = QString::fromStdString(entry.title);
        switch (entry.kind) {
        case Item::Kind::factory: {
            QAction* action = addAction(title);
            action->setObjectName(QStringLiteral("zezuzozMenu.factory.") + QString::number(++number));
            action->setCheckable(true);
            action->setChecked(entry.checked);
            if (const SavedZezuzoz* factory = savedWithKey(reader, entry.key))
                action->setIcon(ZezuzozIconView::menuImage(QString::fromStdString(entry.name), ZezuzozIconView::imageOf(reader, *factory, entry.checked), accent));
            connect(action, &QAction::triggered, &state, [&state, key = entry.key, wasCurrent = entry.checked] {
                if (!wasCurrent)
                    state.switchToZezuzoz(key);
            });
            break;
        }
        case Item::Kind::divider:
            addSeparator();
            break;
        case Item::Kind::addFactory: {
            QAction* action = addAction(Icons::icon("plus"_symbol, Theme::text, 16), title);
            action->setObjectName(QStringLiteral("zezuzozMenu.add"));
            connect(action, &QAction::triggered, &state, [&state] { state.sheets().startOnboarding(); });
            break;
        }
        case Item::Kind::signOut: {
            QAction* action = addAction(title);
            action->setObjectName(QStringLiteral("zezuzozMenu.signOut"));
            connect(action, &QAction::triggered, &state, [&state] { state.signOut(); });
            break;
        }
        }
    }
}

QAction* ZezuzozMenu::item(const QString& name) const
{
    for (QAction* action : actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}
