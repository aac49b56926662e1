#include "SidebarSymbols.h"

#include <QDebug>

using namespace SymbolLiterals;

namespace SidebarSymbols {

Symbol of(std::string_view name)
{
    if (const std::optional<Symbol> found = Icons::find(name))
        return *found;
    qWarning() << "SidebarSymbols::of: no symbol named" << QByteArray(name.data(), qsizetype(name.size()));
    return "info.circle"_symbol;
}

} // namespace SidebarSymbols
