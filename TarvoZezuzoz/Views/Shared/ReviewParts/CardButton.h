#pragma once

// A button drawn by the card that shows it: an optional spinner or symbol, the title, on a rounded
// rectangle in its fill (at its strength) with an optional outline.

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QAbstractButton>
#include <QFont>
#include <QString>

#include <optional>

class Spinner;

namespace ReviewParts {

class CardButton final : public QAbstractButton {
public:
    struct Look {
        ThemeColor ink;
        ThemeColor fill;
        std::optional<ThemeColor> outline;
        QFont font;
        int height = 32;
        int sidePadding = 10;
        int spacing = 5;
        double symbolSize = 10.5;
    };
    CardButton(const QString& title, std::optional<Symbol> icon, Look look, QWidget* parent = nullptr);
    void setStrength(double strength);
    double strength() const { return m_strength; }
    void setSpinning(bool spinning);
    bool isSpinning() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<Symbol> m_icon;
    Look m_look;
    double m_strength = 1;
    Spinner* m_spinner;
};

} // namespace ReviewParts
