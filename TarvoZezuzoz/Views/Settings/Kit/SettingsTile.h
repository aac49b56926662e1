#pragma once

// A white symbol on a rounded square of one colour, shaded top to bottom.

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QWidget>

class SettingsTile final : public QWidget {
    Q_OBJECT

public:
    SettingsTile(Symbol symbol, ThemeColor color, int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol m_symbol;
    ThemeColor m_color;
};
