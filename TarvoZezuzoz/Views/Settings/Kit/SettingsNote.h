#pragma once

// A one-line notice in a card: a symbol and a text in one colour.

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QString>
#include <QWidget>

class SymbolView;
class ThemedLabel;

class SettingsNote final : public QWidget {
    Q_OBJECT

public:
    SettingsNote(const QString& text, Symbol symbol, ThemeColor color, QWidget* parent = nullptr);
    void set(const QString& text, Symbol symbol, ThemeColor color);
    QString text() const;
    const Symbol& symbol() const;

private:
    SymbolView* m_symbol;
    ThemedLabel* m_text;
};

// "Only admins can change this."
SettingsNote* adminsOnlyNote(QWidget* parent, const QString& text = QStringLiteral("Only admins can change this."));
