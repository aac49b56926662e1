#pragma once

// A clickable capsule of a label and its count, optionally led by a coloured symbol: the inbox's
// kind chips and scope options, and the Requests page's filter pills. Selected, it is filled and its
// text stronger; the whole capsule takes clicks.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QAbstractButton>

#include <optional>
#include <string_view>

class CountPill final : public QAbstractButton {
    Q_OBJECT

public:
    struct Look {
        double height = 28;
        double padding = 10;
        double textSize = 12.5;
        // A capsule outlined while not selected, else a rounded rectangle of this radius.
        std::optional<double> radius;
        ThemeColor selectedFill;
        ThemeColor countColor;
        // Text colour when not selected; selected text is always the theme's text colour.
        ThemeColor idleText;
        // The count's colour while selected; the count colour when none.
        std::optional<ThemeColor> selectedCountColor;
        // Room between the label and its count.
        double countGap = 6;
        // Whether the capsule is outlined while not selected; a clear capsule otherwise.
        bool outlined = true;
    };

    CountPill(const QString& label, Look look, QWidget* parent = nullptr);

    void setCount(std::size_t count);
    std::size_t count() const { return m_count; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setSymbol(std::string_view symbol, ThemeColor color);
    // A widget of its own before the label (an avatar, a facepile), which replaces the one before;
    // it takes no clicks, so the whole capsule still does.
    void setLeading(QWidget* leading);
    QWidget* leading() const { return m_leading; }
    const QString& label() const { return m_label; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QFont labelFont() const;
    // How far the label starts from the leading edge.
    double labelStart() const;
    void placeLeading();

    QString m_label;
    Look m_look;
    std::size_t m_count = 0;
    bool m_selected = false;
    std::optional<std::string_view> m_symbol;
    ThemeColor m_symbolColor;
    QWidget* m_leading = nullptr;
};
