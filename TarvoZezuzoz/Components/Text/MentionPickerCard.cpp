#include <TarvoZezuzoz/Components/Text/MentionPickerCard.h>

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QGraphicsDropShadowEffect>
#include <QVBoxLayout>

namespace {

constexpr double pickerCardRadius = 10;
constexpr double pickerRowRadius = 6;
constexpr double highlightOpacity = 0.16;

}  // namespace

MentionPickerRow::MentionPickerRow(QWidget* parent) : QAbstractButton(parent)
{
    setFixedHeight(rowHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void MentionPickerRow::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

QSize MentionPickerRow::sizeHint() const
{
    return {layout() ? layout()->sizeHint().width() : 0, rowHeight};
}

void MentionPickerRow::paintEvent(QPaintEvent*)
{
    if (!m_highlighted)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = Theme::accent.in(*this);
    tint.setAlphaF(float(highlightOpacity));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawRoundedRect(QRectF(rect()), pickerRowRadius, pickerRowRadius);
}

MentionPickerCard::MentionPickerCard(int width, QWidget* parent) : QWidget(parent), m_width(width)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(4, 4, 4, 4);
    m_column->setSpacing(1);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, int(0.16 * 255)));
    shadow->setBlurRadius(12 * 2);
    shadow->setOffset(0, 6);
    setGraphicsEffect(shadow);
}

// Hidden while whole: its shadow reaches past its frame, and a card taken from the window only as it
// is destroyed, its rows already gone, left a picture of itself where it was.
MentionPickerCard::~MentionPickerCard()
{
    hide();
}

MentionPickerRow* MentionPickerCard::addRow()
{
    auto* row = new MentionPickerRow(this);
    const int index = int(m_rows.size());
    connect(row, &QAbstractButton::clicked, this, [this, index] { emit picked(index); });
    m_rows.push_back(row);
    m_column->addWidget(row);
    return row;
}

void MentionPickerCard::finishRows()
{
    setFixedSize(m_width, heightFor(rowCount()));
    setHighlighted(m_highlighted);
}

void MentionPickerCard::setHighlighted(int highlighted)
{
    m_highlighted = highlighted;
    for (int index = 0; index < rowCount(); ++index)
        row(index)->setHighlighted(index == highlighted);
}

void MentionPickerCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::stroke.in(*this), 1));
    painter.setBrush(Theme::cardBG.in(*this));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), pickerCardRadius, pickerCardRadius);
}
