#include <TarvoZezuzoz/Views/Shared/ReviewParts/ClickArea.h>

#include <QLayout>

namespace ReviewParts {

ClickArea::ClickArea(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

QSize ClickArea::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QSize(0, 0);
}

QSize ClickArea::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QSize(0, 0);
}

void ClickArea::paintEvent(QPaintEvent*) {}

} // namespace ReviewParts
