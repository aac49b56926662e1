#pragma once

// The quiet bordered buttons of a goal page's title row: a row of symbols, texts and count pills on
// a rounded fill, 26 px high, whose whole face takes clicks. A spinner can stand in for a symbol.

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QAbstractButton>

#include <optional>
#include <vector>

class Spinner;

class HeaderButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int buttonHeight = 26;
    static constexpr int sidePadding = 10;
    static constexpr int itemSpacing = 5;
    static constexpr double cornerRadius = 7;
    static constexpr double symbolSize = 11;
    static constexpr int pillHeight = 15;
    static constexpr int pillMinimumWidth = 16;
    static constexpr int pillPadding = 5;
    static constexpr double spinnerSize = 12;

    struct Item {
        enum class Kind { symbol, text, pill, spinner };
        Kind kind = Kind::text;
        std::optional<Symbol> symbol;
        QString text;
        ThemeColor color;
    };

    // The texts and pills shown, in order: what a person reads on the button.
    QStringList shownTexts() const;
    const std::vector<Item>& items() const { return m_items; }
    QSize sizeHint() const override;

protected:
    explicit HeaderButton(QWidget* parent);
    void setItems(std::vector<Item> items);
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int itemWidth(const Item& item) const;
    void placeSpinner();

    std::vector<Item> m_items;
    Spinner* m_spinner = nullptr;
};
