#pragma once

// A link shown as a text with a symbol after it ("All checks" and an arrow pointing out of the
// window), both in one colour, at the size the two need and no larger or smaller. The whole of it
// takes the click; it has no bezel and no pressed or hover look of its own.

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QAbstractButton>
#include <QFont>
#include <QString>

class SymbolView;
class ThemedLabel;

class SymbolLink final : public QAbstractButton {
    Q_OBJECT

public:
    struct Look {
        QFont font;
        double symbolSize;
        int spacing;
        ThemeColor color;
    };

    SymbolLink(const QString& title, Symbol symbol, const Look& look, QWidget* parent = nullptr);

    const ThemedLabel& title() const { return *m_title; }
    const SymbolView& symbol() const { return *m_symbol; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemedLabel* m_title;
    SymbolView* m_symbol;
};
