#include <TarvoZezuzoz/Views/Settings/Kit/SettingsNotConnected.h>

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Views/Connectors/SettingsParts.h>

using namespace SymbolLiterals;

QWidget* settingsNotConnected(const QString& name, const QString& detail, QWidget* parent)
{
    return settingsUnavailable(name, QStringLiteral("Not connected"), "network.slash"_symbol, detail, parent);
}
