#pragma once

// Small pieces the hover cards share: their monospaced font, a filled dot in a theme colour, and text cut to
// fit a given width.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QFont>
#include <QString>
#include <QWidget>

namespace CardPieces {

// The monospaced system font at the size (in device-independent pixels, rounded as the interface
// font's are) and weight.
QFont monospaced(double pixelSize, QFont::Weight weight = QFont::Normal);
// At most `lines` lines of `text` wrapped at `width`, the last one cut short with an ellipsis when
// the text goes on; lines are joined with line breaks.
QString clampedLines(const QString& text, const QFont& font, int width, int lines);

} // namespace CardPieces

// A filled circle of the given diameter.
class CardDot final : public QWidget {
    Q_OBJECT

public:
    CardDot(ThemeColor color, int diameter, QWidget* parent = nullptr);

    ThemeColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeColor m_color;
};
