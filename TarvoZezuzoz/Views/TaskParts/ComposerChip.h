#pragma once

// A drawn click target of the composer and the question block: a label with an optional symbol on
// a rounded shape with an optional fill and outline. No hover or pressed look; a single click acts.
// The look is a value, so a mode tab can change it when the mode changes.

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QAbstractButton>
#include <QFont>

#include <optional>

struct ComposerChipLook {
    QFont font;
    ThemeColor textColor;
    std::optional<ThemeColor> fill;
    double fillOpacity = 1;
    std::optional<ThemeColor> outline;
    // Half the height makes a capsule.
    std::optional<double> cornerRadius;
    int height = 26;
    int sidePadding = 10;
    std::optional<Symbol> symbol;
    double symbolSize = 10;
    int symbolSpacing = 5;
    // A fixed square instead of a width from the label.
    std::optional<int> squareSide;

    friend bool operator==(const ComposerChipLook&, const ComposerChipLook&) = default;
};

class ComposerChip final : public QAbstractButton {
    Q_OBJECT

public:
    ComposerChip(const QString& title, ComposerChipLook look, QWidget* parent = nullptr);

    const ComposerChipLook& look() const { return m_look; }
    void setLook(ComposerChipLook look);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The label as drawn at the current width: whole, or shortened at its end when it is too narrow.
    QString shownText() const;

protected:
    // A shortened label shows its whole text as the tooltip, unless the chip has a tooltip of its own.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ComposerChipLook m_look;
};
