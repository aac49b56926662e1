#pragma once

// A one-line label whose digits all take the width of the font's widest digit, so a figure that
// changes ("1 of 2" becoming "2 of 2") keeps its width and the text beside it stays put. Qt 6.4
// reaches no font's tabular-figures feature, so the digits are set in slots of their own; a font
// whose digits are already of one width draws exactly as a plain label would.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QFont>
#include <QString>
#include <QWidget>

class QPainter;

class EqualDigitsLabel final : public QWidget {
    Q_OBJECT

public:
    EqualDigitsLabel(ThemeColor color, const QFont& font, QWidget* parent = nullptr);

    // The width `text` takes in `font` with every digit as wide as the widest one.
    static double advance(const QFont& font, const QString& text);
    // Draws `text` from the baseline's start at `origin`, each digit centred in its slot.
    static void draw(QPainter& painter, const QFont& font, QPointF origin, const QString& text);
    // `text` as rich text for a label in `font` whose text stays selectable: each digit narrower
    // than the widest is followed by the room it lacks, so every digit takes the same width.
    static QString richText(const QFont& font, const QString& text);

    QString text() const { return m_text; }
    void setText(const QString& text);
    ThemeColor color() const { return m_color; }
    void setColor(ThemeColor color);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ThemeColor m_color;
    QString m_text;
};
