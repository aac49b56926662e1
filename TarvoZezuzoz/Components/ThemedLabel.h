#pragma once

// A label whose text takes a theme colour and follows the scheme: when the palette it inherits
// changes, it takes the colour's member for the new scheme. Only its text role is its own, so the
// scheme keeps coming from its parents.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QLabel>

class ThemedLabel final : public QLabel {
    Q_OBJECT

public:
    ThemedLabel(const QString& text, ThemeColor color, const QFont& font, QWidget* parent = nullptr);

    void setColor(ThemeColor color);
    // Wraps the text at `maximumWidth` and takes the size it then needs: short text keeps its own
    // width, every line of long text shows.
    void fitWrapped(int maximumWidth);
    ThemeColor color() const { return m_color; }
    // Keeps the text on one line, cut short at its end with an ellipsis when the label is given
    // less room than the text needs; text() stays whole.
    void setElidedAtEnd(bool elided);
    bool elidedAtEnd() const { return m_elided; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColor();

    ThemeColor m_color;
    bool m_elided = false;
};
