#pragma once

// A title's advance in a font, measured again only when the title or the font changes. A page's
// layouts ask a button for its size hint dozens of times as the page opens, and each asking shaped
// its title anew, and a task page's decision buttons lengthened its first turn so.

#include <QFont>
#include <QString>

#include <optional>

class KeptAdvance {
public:
    // `measure` gives the advance of `text` in `font`.
    template <class Measure>
    int of(const QFont& font, const QString& text, Measure measure) const
    {
        if (!m_advance || text != m_text || font != m_font) {
            m_font = font;
            m_text = text;
            m_advance = measure(font, text);
        }
        return *m_advance;
    }

private:
    mutable QFont m_font;
    mutable QString m_text;
    mutable std::optional<int> m_advance;
};
