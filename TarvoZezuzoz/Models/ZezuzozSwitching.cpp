#include <TarvoZezuzoz/Models/ZezuzozSwitching.h>

#include <QTextBoundaryFinder>

namespace ZezuzozSwitching {

std::string zezuzozName(bool signedIn, const std::optional<std::string>& displayName, const std::string& orgName)
{
    if (!signedIn)
        return std::string(demoName);
    if (displayName && !displayName->empty())
        return *displayName;
    return orgName;
}

bool isCurrent(const SavedZezuzoz& factory, bool signedIn, const std::string& serverKey)
{
    return signedIn && !serverKey.empty() && factory.id() == serverKey;
}

QString initial(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("F");
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = graphemes.toNextBoundary();
    return name.left(end > 0 ? end : name.size()).toUpper();
}

std::vector<MenuItem> menuItems(const std::vector<SavedZezuzoz>& saved, bool signedIn, const std::string& serverKey,
                                const std::string& shownName)
{
    using Kind = MenuItem::Kind;
    std::vector<MenuItem> items;
    for (const SavedZezuzoz& factory : saved)
        items.push_back({Kind::factory, factory.name + " \u2014 " + factory.id(), isCurrent(factory, signedIn, serverKey), factory.id(),
                         factory.name, factory.icon});
    if (!saved.empty())
        items.push_back({Kind::divider, {}, false, {}, {}, std::nullopt});
    items.push_back({Kind::addFactory, "Add new factory\u2026", false, {}, {}, std::nullopt});
    if (signedIn)
        items.push_back({Kind::signOut, "Sign out of " + shownName, false, {}, {}, std::nullopt});
    return items;
}

bool hasShortcut(std::size_t number)
{
    return number >= 1 && number <= shortcutCount;
}

std::string railDetail(const std::string& key, const std::optional<std::string>& shortcut)
{
    return shortcut ? key + " \u00b7 " + *shortcut : key;
}

TileMenuItem tileMenuItem(bool current, const std::string& savedName)
{
    if (current)
        return {"Sign out of " + savedName, true};
    return {"Switch to " + savedName, false};
}

} // namespace ZezuzozSwitching
