#pragma once

// Small elements the hover cards share: a filled dot in a theme colour, and
// text cut to fit a given width.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QFont>
#include <QString>
#include <QWidget>

namespace CardElements {

// At most `lines` lines of `text` wrapped at `width`, the last one cut short with an ellipsis when
// the text goes on; lines are joined with line breaks.
QString clampedLines(const QString& text, const QFont& font, int width, int lines);

} // namespace CardElements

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
