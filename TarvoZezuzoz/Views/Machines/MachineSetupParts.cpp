#include "MachineSetupParts.h"

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>
#include <QPainter>

namespace machinesetupdrawing {

constexpr QSize switchSize{26, 15};
constexpr double switchKnobInset = 2;
constexpr int segmentHeight = 24;
constexpr int segmentPadding = 10;
constexpr double segmentRadius = 6;
constexpr double wellRadius = 7;
constexpr ThemeColor switchOffTrack{Rgba::black(0.16), Rgba::white(0.2)};

// One choice of the segmented picker: the chosen one lies on the card colour, raised off the well.
class Segment final : public QAbstractButton {
public:
    explicit Segment(const QString& title, QWidget* parent) : QAbstractButton(parent)
    {
        setText(title);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFont(Theme::font(12));
    }

    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(text()) + 2 * segmentPadding, segmentHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isChecked()) {
            painter.setPen(QPen(Theme::stroke.in(*this), 1));
            painter.setBrush(Theme::cardBG.in(*this));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), segmentRadius, segmentRadius);
        }
        painter.setPen((isChecked() ? Theme::text : Theme::textMuted).in(*this));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace machinesetupdrawing

using namespace machinesetupdrawing;

MachineSetupBox::MachineSetupBox(ThemeColor fill, std::optional<ThemeColor> border, double radius, QWidget* parent)
    : QWidget(parent), m_fill(fill), m_border(border), m_radius(radius)
{
}

void MachineSetupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_border ? QPen(m_border->in(*this), 1) : QPen(Qt::NoPen));
    painter.setBrush(m_fill.in(*this));
    const double inset = m_border ? 0.5 : 0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_radius, m_radius);
}

MachineSetupSwitch::MachineSetupSwitch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MachineSetupSwitch::sizeHint() const
{
    return switchSize;
}

void MachineSetupSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = QRectF(QPointF(0, (height() - switchSize.height()) / 2.0), QSizeF(switchSize));
    const double radius = track.height() / 2;
    painter.setBrush(isChecked() ? Theme::accent.in(*this) : switchOffTrack.in(*this));
    painter.drawRoundedRect(track, radius, radius);
    const double knob = track.height() - 2 * switchKnobInset;
    const double left = isChecked() ? track.right() - switchKnobInset - knob : track.left() + switchKnobInset;
    painter.setBrush(QColor(Qt::white));
    painter.drawEllipse(QRectF(left, track.top() + switchKnobInset, knob, knob));
}

MachineSetupButton::MachineSetupButton(const QString& title, const QFont& font, Look look, QWidget* parent)
    : QAbstractButton(parent), m_look(look)
{
    setText(title);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

MachineSetupButton::MachineSetupButton(Symbol symbol, double glyphSize, int side, QWidget* parent)
    : QAbstractButton(parent), m_look{Theme::fill, Theme::text, 0, side, 0, false}, m_symbol(symbol), m_glyphSize(glyphSize)
{
    setAccessibleName(QString::fromUtf8(symbol.name.data(), qsizetype(symbol.name.size())));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(side, side);
}

ThemeColor MachineSetupButton::shownInk() const
{
    return isEnabled() ? m_look.ink : Theme::textFaint;
}

QSize MachineSetupButton::sizeHint() const
{
    if (m_symbol)
        return {m_look.height, m_look.height};
    return {fontMetrics().horizontalAdvance(text()) + 2 * m_look.sidePadding, m_look.height};
}

void MachineSetupButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_look.filled) {
        painter.setPen(Qt::NoPen);
        painter.setBrush((isEnabled() ? m_look.fill : Theme::fill).in(*this));
        painter.drawRoundedRect(QRectF(rect()), m_look.radius, m_look.radius);
    }
    const QColor ink = shownInk().in(*this);
    if (m_symbol) {
        const QPixmap glyph = Icons::pixmap(*m_symbol, ink, m_glyphSize, devicePixelRatioF());
        painter.drawPixmap(QPointF((width() - m_glyphSize) / 2, (height() - m_glyphSize) / 2), glyph);
        return;
    }
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

MachineSetupSegments::MachineSetupSegments(const QStringList& titles, const QString& name, std::function<void(int)> chosen,
                                           QWidget* parent)
    : QWidget(parent), m_chosen(std::move(chosen))
{
    setObjectName(name);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* well = new MachineSetupBox(Theme::fill, std::nullopt, wellRadius, this);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(well);
    auto* row = new QHBoxLayout(well);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_group.setExclusive(true);
    for (int index = 0; index < titles.size(); ++index) {
        auto* button = new Segment(titles[index], well);
        button->setObjectName(name + QLatin1Char('.') + QString::number(index));
        m_group.addButton(button, index);
        row->addWidget(button);
    }
    connect(&m_group, &QButtonGroup::idClicked, this, [this](int index) { m_chosen(index); });
}

void MachineSetupSegments::choose(int index)
{
    if (QAbstractButton* button = m_group.button(index))
        button->setChecked(true);
}
