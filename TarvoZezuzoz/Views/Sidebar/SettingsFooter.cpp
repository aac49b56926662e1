#include "SettingsFooter.h"

#include "FooterRow.h"

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Palette/PaletteItem.h>
#include <TarvoZezuzoz/Models/Sidebar/SidebarSettings.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/Shared/KeyboardShortcutsSheet.h>

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>

using namespace SymbolLiterals;

namespace {

// The settings row's text: the theme's text colour at 80 %.
ThemeColor rowText()
{
    ThemeColor colour = Theme::text;
    colour.light.alpha = colour.dark.alpha = 0.8;
    return colour;
}

QString shortcutHint()
{
    return KeyboardShortcuts::of(PaletteAction::settings).toString(QKeySequence::NativeText);
}

} // namespace

SidebarSettingsFooter::SidebarSettingsFooter(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("SidebarSettingsFooter"));
    auto* fill = new QHBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    auto* button = new FooterRow(this);
    button->setObjectName(QStringLiteral("settingsFooter.row"));
    button->setFixedHeight(30);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(9, 0, 9, 0);
    row->setSpacing(9);
    auto* gear = new SymbolView("gearshape"_symbol, rowText(), 12, button);
    gear->setFixedWidth(16);
    row->addWidget(gear, 0, Qt::AlignVCenter);
    row->addWidget(new ThemedLabel(QStringLiteral("Settings"), rowText(), Theme::uiFont(), button), 0, Qt::AlignVCenter);
    row->addStretch(1);
    auto* hint = new ThemedLabel(shortcutHint(), Theme::textFaint, Theme::font(11), button);
    hint->setObjectName(QStringLiteral("settingsFooter.hint"));
    row->addWidget(hint, 0, Qt::AlignVCenter);
    fill->addWidget(button);
    connect(button, &QAbstractButton::clicked, this, [this] { openByClick(m_state); });
    connect(&state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object) {
        if (name != QLatin1String(SidebarSettings::demoNotice))
            return;
        demo(object.typeId() == QMetaType::QString ? std::optional(object.toString().toStdString()) : std::nullopt);
    });
}

bool SidebarSettingsFooter::admin(const AppState& state)
{
    const ZezuzozRecords& client = state.factory();
    const bool signedIn = client.isSignedIn();
    return SidebarSettings::countsAsAdmin(signedIn, signedIn && client.isAdmin());
}

std::string SidebarSettingsFooter::storedTab(const AppState& state)
{
    return state.appDefaults().string(SidebarSettings::tabKey).value_or(std::string(SidebarSettings::defaultTab));
}

void SidebarSettingsFooter::open(AppState& state, const std::string& tab)
{
    state.appDefaults().setString(SidebarSettings::tabKey, tab);
    if (state.palette().openSettings)
        state.palette().openSettings();
}

void SidebarSettingsFooter::openByClick(AppState& state)
{
    open(state, SidebarSettings::clickTab(storedTab(state), admin(state)));
}

void SidebarSettingsFooter::demo(const std::optional<std::string>& named)
{
    open(m_state, SidebarSettings::demoTab(named, storedTab(m_state), admin(m_state)));
}

std::unique_ptr<QMenu> SidebarSettingsFooter::paneMenu()
{
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("settingsFooter.menu"));
    for (const SidebarSettings::MenuSection& section : SidebarSettings::sections(admin(m_state))) {
        // A plain heading item: the group's title, then its panes.
        QAction* heading = menu->addAction(QString::fromStdString(section.title));
        heading->setEnabled(false);
        for (const SidebarSettings::MenuPane& pane : section.panes) {
            QAction* item = menu->addAction(QString::fromStdString(pane.title));
            item->setObjectName(QStringLiteral("settingsFooter.pane.") + QString::fromStdString(pane.raw));
            if (const std::optional<Symbol> symbol = Icons::find(pane.icon))
                item->setIcon(Icons::icon(*symbol, Theme::text, 14));
            connect(item, &QAction::triggered, this, [this, raw = pane.raw] { open(m_state, raw); });
        }
    }
    return menu;
}

void SidebarSettingsFooter::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu = paneMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu.release()->popup(event->globalPos());
}
