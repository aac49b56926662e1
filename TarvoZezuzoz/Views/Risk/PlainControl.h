#pragma once

// A click target drawn as a symbol and a text, or a text alone, optionally on a small card: the
// risk views' controls take no focus and have no hover look, and their whole rectangle takes clicks.

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QAbstractButton>
#include <QFont>

#include <optional>

class PlainControl final : public QAbstractButton {
    Q_OBJECT

public:
    struct Look {
        std::optional<Symbol> symbol;
        ThemeColor color;
        QFont font;
        // On a card filled with the card colour, with a hairline border.
        bool framed = false;
    };

    PlainControl(const QString& text, Look look, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double symbolSize() const;

    Look m_look;
};
