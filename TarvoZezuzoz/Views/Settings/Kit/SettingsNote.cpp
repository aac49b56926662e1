#include <TarvoZezuzoz/Views/Settings/Kit/SettingsNote.h>

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsKit.h>

#include <QHBoxLayout>

using namespace SymbolLiterals;

SettingsNote::SettingsNote(const QString& text, Symbol symbol, ThemeColor color, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settings.note"));
    auto* line = new QHBoxLayout(this);
    settingsRowPadding(*this, *line);
    line->setSpacing(6);
    m_symbol = new SymbolView(symbol, color, 12, this);
    m_text = ThemedLabel::wrapped(text, color, Theme::font(12), this, QStringLiteral("settings.note.text"));
    line->addWidget(m_symbol, 0, Qt::AlignTop);
    line->addWidget(m_text, 1);
}

void SettingsNote::set(const QString& text, Symbol symbol, ThemeColor color)
{
    m_text->setText(text);
    m_text->setColor(color);
    m_symbol->setSymbol(symbol);
    m_symbol->setColor(color);
}

QString SettingsNote::text() const
{
    return m_text->text();
}

const Symbol& SettingsNote::symbol() const
{
    return m_symbol->symbol();
}

SettingsNote* adminsOnlyNote(QWidget* parent, const QString& text)
{
    auto* note = new SettingsNote(text, "lock"_symbol, Theme::textMuted, parent);
    note->setObjectName(QStringLiteral("settings.adminsOnly"));
    return note;
}
