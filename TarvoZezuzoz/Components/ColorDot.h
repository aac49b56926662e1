#pragma once

// A small round dot in one theme colour: a goal's colour beside its name.

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QWidget>

class ColorDot final : public QWidget {
    Q_OBJECT

public:
    static constexpr int size = 7;

    explicit ColorDot(ThemeColor color, QWidget* parent = nullptr);

    void setColor(ThemeColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeColor m_color;
};
