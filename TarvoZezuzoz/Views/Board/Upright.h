#pragma once

// A line of text turned a quarter clockwise, reading top to bottom, laid out by its turned size: the
// width it asks for is the text's height and the height its length, so a long title makes it
// taller, never wider.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QWidget>

class Upright final : public QWidget {
    Q_OBJECT

public:
    Upright(const QString& text, ThemeColor color, const QFont& font, QWidget* parent = nullptr);

    // A size with its width and height swapped.
    static QSize turned(QSize size) { return {size.height(), size.width()}; }

    const QString& text() const { return m_text; }
    // The text's own size on one line, before turning; none for no text.
    QSize ideal() const;
    QSize sizeHint() const override { return turned(ideal()); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    ThemeColor m_color;
};
