#pragma once

// The frame of every card on the plan usage screen, the account cards among them: what it holds is
// inset by 20 on every side and stretched to the width offered, over a rounded card (radius 14) in
// the card colour with a thin border in the stroke colour.

#include <QWidget>

class QVBoxLayout;

class UsageCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int inset = 20;
    static constexpr double radius = 14;

    explicit UsageCard(QWidget* parent = nullptr);

    // The column the card's content goes in, `spacing` apart; made on first use. A card that
    // paints its content itself draws it inside contentsRect() instead.
    QVBoxLayout& column(int spacing = 0);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_column = nullptr;
};
