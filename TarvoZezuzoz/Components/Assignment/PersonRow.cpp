#include <TarvoZezuzoz/Components/Assignment/PersonRow.h>

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

using namespace SymbolLiterals;

FilterRow* personRow(const Agent& person, const QString& name, bool checked, const QString& prefix, QWidget* parent)
{
    auto* row = new FilterRow(parent);
    const QString login = QString::fromStdString(person.github.value_or(""));
    row->setObjectName(prefix + QLatin1Char('.') + login);
    auto* check = new SymbolView("checkmark"_symbol, Theme::text, 10, row);
    check->setFixedWidth(12);
    check->setObjectName(prefix + QStringLiteral(".check"));
    keepsPlace(*check);
    check->setVisible(checked);
    row->add(check);
    row->add(new AgentAvatar(person, 20, false, false, row));
    auto* shownName = new ThemedLabel(name, Theme::text, Theme::font(13, checked ? QFont::DemiBold : QFont::Normal), row);
    shownName->setObjectName(prefix + QStringLiteral(".name"));
    shownName->setTextFormat(Qt::PlainText);
    row->add(shownName);
    auto* handle = ThemedLabel::elided(QStringLiteral("@") + login, Theme::textFaint, Theme::font(12), row);
    handle->setTextFormat(Qt::PlainText);
    handle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Its room is the flexible gap after it.
    row->add(handle, 1);
    return row;
}
