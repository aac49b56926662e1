#include "EditorParts.h"

#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Icons.h>

#include <QConicalGradient>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <array>

using namespace SymbolLiterals;

namespace EditorParts {

InputBox::InputBox(QWidget* input, QWidget* parent) : QWidget(parent)
{
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(10, 7, 10, 7);
    input->setParent(this);
    box->addWidget(input);
    setSizePolicy(input->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
}

void InputBox::paintEvent(QPaintEvent*)
{
    paintCardSurface(*this, 8, Theme::fill, Theme::stroke);
}

// The box draws the input's background; only the base colour is set here, so the text colours
// still follow the scheme of the window.
void clearBase(QWidget& input)
{
    QPalette palette = input.palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    input.setPalette(palette);
}

QLineEdit* lineInput(const QString& objectName, const QString& placeholder, QWidget* parent)
{
    auto* input = new QLineEdit(parent);
    input->setObjectName(objectName);
    input->setPlaceholderText(placeholder);
    input->setFrame(false);
    input->setFont(Theme::font(13));
    clearBase(*input);
    return input;
}

QPlainTextEdit* textInput(const QString& objectName, const QString& placeholder, QWidget* parent)
{
    auto* input = new QPlainTextEdit(parent);
    input->setObjectName(objectName);
    input->setPlaceholderText(placeholder);
    input->setFrameShape(QFrame::NoFrame);
    input->setFont(Theme::font(13));
    clearBase(*input);
    input->viewport()->setAutoFillBackground(false);
    input->document()->setDocumentMargin(0);
    input->setTabChangesFocus(true);
    return input;
}

void show(QLineEdit& input, const std::string& text)
{
    const QString shown = QString::fromStdString(text);
    if (input.text() != shown && !input.hasFocus())
        input.setText(shown);
}

void show(QPlainTextEdit& input, const std::string& text)
{
    const QString shown = QString::fromStdString(text);
    if (input.toPlainText() != shown && !input.hasFocus())
        input.setPlainText(shown);
}

QWidget* lockLine(const QString& objectName, ThemedLabel** text, QWidget* parent)
{
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new SymbolView("lock"_symbol, Theme::textFaint, 11, line));
    *text = ThemedLabel::wrapped(QString(), Theme::textFaint, Theme::font(11.5), line);
    (*text)->setObjectName(objectName);
    row->addWidget(*text, 1);
    return line;
}

void letGoRows(QBoxLayout& rows, int kept)
{
    while (rows.count() > kept) {
        QLayoutItem* item = rows.takeAt(0);
        if (QWidget* gone = item->widget())
            KeyedWidgets::letGo(gone);
        delete item;
    }
}

ColorDisc::ColorDisc(int diameter, QWidget* parent) : QWidget(parent), m_diameter(diameter), m_color(Qt::gray)
{
    setFixedSize(diameter, diameter);
}

void ColorDisc::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ColorDisc::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(rect()));
}

SwatchCell::SwatchCell(bool custom, QWidget* parent) : QAbstractButton(parent), m_custom(custom)
{
    setFixedSize(30, 30);
    setCursor(Qt::PointingHandCursor);
}

void SwatchCell::setLook(std::optional<QColor> fill, bool selected)
{
    m_fill = std::move(fill);
    m_selected = selected;
    update();
}

bool SwatchCell::hitButton(const QPoint& position) const
{
    const QPointF centre = QRectF(rect()).center();
    const QPointF offset = QPointF(position) - centre;
    return offset.x() * offset.x() + offset.y() * offset.y() <= 15.0 * 15.0;
}

void SwatchCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(4, 4, 22, 22);
    painter.setPen(Qt::NoPen);
    if (m_custom && !m_selected) {
        QConicalGradient rainbow(disc.center(), 90);
        const std::array stops{Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta, Qt::red};
        for (std::size_t i = 0; i < stops.size(); ++i)
            rainbow.setColorAt(double(i) / double(stops.size() - 1), stops[i]);
        painter.setBrush(rainbow);
        painter.drawEllipse(disc);
    }
    if (m_fill) {
        painter.setBrush(*m_fill);
        painter.drawEllipse(disc);
    }
    if (m_selected) {
        QColor ring = Theme::text.in(*this);
        ring.setAlphaF(0.9f);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ring, 2));
        painter.drawEllipse(QRectF(1, 1, 28, 28));
    }
}

AccentButton::AccentButton(QWidget* parent) : QAbstractButton(parent)
{
    setFont(Theme::font(13, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void AccentButton::setDimmed(bool dimmed)
{
    if (dimmed == m_dimmed)
        return;
    m_dimmed = dimmed;
    update();
}

QSize AccentButton::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()) + 28, 28};
}

void AccentButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_dimmed ? 0.4 : 1.0);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 7, 7);
    painter.fillPath(shape, Theme::accent.in(*this));
    painter.setPen(Theme::onAccent.in(*this));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

SectionCard::SectionCard(int number, const QString& title, const QString& subtitle, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(3);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(ThemedLabel::line(QString::number(number), Theme::textFaint, Theme::font(12, QFont::DemiBold), this));
    titleRow->addWidget(ThemedLabel::line(title, Theme::text, Theme::font(16, QFont::DemiBold), this));
    titleRow->addStretch(1);
    heading->addLayout(titleRow);
    heading->addWidget(ThemedLabel::wrapped(subtitle, Theme::textMuted, Theme::font(12.5), this));
    column->addLayout(heading);
    m_body = new QVBoxLayout;
    m_body->setSpacing(14);
    column->addLayout(m_body);
}

void SectionCard::paintEvent(QPaintEvent*)
{
    paintCardSurface(*this, 12, Theme::cardBG, Theme::stroke);
}

RailRow::RailRow(int number, const QString& title, QWidget* parent) : QAbstractButton(parent), m_number(number)
{
    setText(title);
    setFixedHeight(30);
    setFont(Theme::font(12.5, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
}

void RailRow::setFinished(bool finished)
{
    if (finished == m_finished)
        return;
    m_finished = finished;
    update();
}

void RailRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF marker(10, (height() - 18) / 2.0, 18, 18);
    painter.setPen(Qt::NoPen);
    painter.setBrush((m_finished ? Theme::approve : Theme::fill).in(*this));
    painter.drawEllipse(marker);
    if (m_finished) {
        const QPixmap mark = Icons::pixmap("checkmark"_symbol, QColor(Qt::white), 9, devicePixelRatioF());
        painter.drawPixmap(marker.adjusted(4.5, 4.5, -4.5, -4.5), mark, QRectF(mark.rect()));
    } else {
        painter.setPen(Theme::textMuted.in(*this));
        painter.setFont(Theme::font(10.5, QFont::DemiBold));
        painter.drawText(marker, Qt::AlignCenter, QString::number(m_number));
    }
    if (!showsTitle())
        return;
    painter.setPen(Theme::text.in(*this));
    painter.setFont(font());
    painter.drawText(QRectF(markerWidth, 0, width() - markerWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void RailRow::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    setToolTip(showsTitle() ? QString() : text());
}

FailureLine::FailureLine(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("goalEditor.failure"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 9, 12, 9);
    row->setSpacing(8);
    row->addWidget(new SymbolView("exclamationmark.circle.fill"_symbol, Theme::State::cancelled, 12.5, this), 0, Qt::AlignTop);
    m_text = ThemedLabel::wrapped(QString(), Theme::State::cancelled, Theme::font(12.5), this);
    m_text->setFont(Theme::font(12.5, QFont::Medium));
    m_text->setObjectName(QStringLiteral("goalEditor.failure.text"));
    row->addWidget(m_text, 1);
}

void FailureLine::setText(const QString& text)
{
    m_text->setText(text);
}

QString FailureLine::text() const
{
    return m_text->text();
}

void FailureLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = Theme::State::cancelled.in(*this);
    tint.setAlphaF(0.1f);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, tint);
}

LinkText::LinkText(const QString& text, double size, QWidget* parent) : QAbstractButton(parent), m_size(size)
{
    setText(text);
    setFont(Theme::font(size));
    setCursor(Qt::PointingHandCursor);
}

QSize LinkText::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()) + 2, fontMetrics().height()};
}

void LinkText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Theme::accent.in(*this));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace EditorParts
