#include <TarvoZezuzoz/Components/FittedText.h>

#include <TarvoZezuzoz/Components/Text/OneLineText.h>

#include <algorithm>

namespace FittedText {

namespace {

// Under a pixel short of the advance: what rounding a fractional width to whole pixels loses.
constexpr qreal roundingSlack = 1;

} // namespace

bool fits(const QFont& font, const QString& text, qreal room)
{
    return OneLineText::advance(font, text) < room + roundingSlack;
}

QString shown(const QFont& font, const QString& text, qreal room, Qt::TextElideMode mode)
{
    if (fits(font, text, room))
        return text;
    return OneLineText::elided(font, text, std::max<qreal>(0, room), mode);
}

} // namespace FittedText
