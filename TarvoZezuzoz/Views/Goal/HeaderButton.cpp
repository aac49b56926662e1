#include "HeaderButton.h"

#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QFont labelFont()
{
    return Theme::font(12, QFont::Medium);
}

QFont pillFont()
{
    return Theme::font(10.5, QFont::DemiBold);
}

int textWidth(const QFont& font, const QString& text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

} // namespace

HeaderButton::HeaderButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

void HeaderButton::setPieces(std::vector<Piece> pieces)
{
    m_pieces = std::move(pieces);
    const bool spins = std::ranges::any_of(m_pieces, [](const Piece& piece) { return piece.kind == Piece::Kind::spinner; });
    if (spins && !m_spinner) {
        m_spinner = new Spinner(spinnerSize, this);
        m_spinner->setObjectName(QStringLiteral("headerButton.spinner"));
        m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (!spins && m_spinner) {
        delete m_spinner;
        m_spinner = nullptr;
    }
    if (m_spinner)
        m_spinner->show();
    placeSpinner();
    updateGeometry();
    update();
}

QStringList HeaderButton::shownTexts() const
{
    QStringList texts;
    for (const Piece& piece : m_pieces)
        if (piece.kind == Piece::Kind::text || piece.kind == Piece::Kind::pill)
            texts.push_back(piece.text);
    return texts;
}

int HeaderButton::pieceWidth(const Piece& piece) const
{
    switch (piece.kind) {
    case Piece::Kind::symbol:
        return int(symbolSize);
    case Piece::Kind::spinner:
        return int(spinnerSize);
    case Piece::Kind::pill:
        return std::max(pillMinimumWidth, textWidth(pillFont(), piece.text) + 2 * pillPadding);
    case Piece::Kind::text:
        return textWidth(labelFont(), piece.text);
    }
    return 0;
}

QSize HeaderButton::sizeHint() const
{
    int width = 2 * sidePadding;
    for (const Piece& piece : m_pieces)
        width += pieceWidth(piece);
    if (!m_pieces.empty())
        width += itemSpacing * int(m_pieces.size() - 1);
    return {width, buttonHeight};
}

void HeaderButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    placeSpinner();
}

void HeaderButton::placeSpinner()
{
    if (!m_spinner)
        return;
    int x = sidePadding;
    for (const Piece& piece : m_pieces) {
        if (piece.kind == Piece::Kind::spinner)
            break;
        x += pieceWidth(piece) + itemSpacing;
    }
    m_spinner->setGeometry(x, (height() - int(spinnerSize)) / 2, int(spinnerSize), int(spinnerSize));
}

void HeaderButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(Theme::disabledOpacity);
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Theme::stroke.in(*this), 1));
    painter.setBrush(Theme::fill.in(*this));
    painter.drawRoundedRect(face, cornerRadius, cornerRadius);
    double x = sidePadding;
    const double middle = height() / 2.0;
    for (const Piece& piece : m_pieces) {
        const int width = pieceWidth(piece);
        if (piece.kind == Piece::Kind::symbol && piece.symbol) {
            const QPixmap glyph = Icons::pixmap(*piece.symbol, piece.color.in(*this), symbolSize, devicePixelRatioF());
            painter.drawPixmap(QPointF(x, middle - symbolSize / 2), glyph);
        } else if (piece.kind == Piece::Kind::text) {
            painter.setFont(labelFont());
            painter.setPen(piece.color.in(*this));
            painter.drawText(QRectF(x, 0, width + 1, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, piece.text);
        } else if (piece.kind == Piece::Kind::pill) {
            const QRectF pill(x, middle - pillHeight / 2.0, width, pillHeight);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::stroke.in(*this));
            painter.drawRoundedRect(pill, pillHeight / 2.0, pillHeight / 2.0);
            painter.setFont(pillFont());
            painter.setPen(piece.color.in(*this));
            painter.drawText(pill, Qt::AlignCenter, piece.text);
        }
        x += width + itemSpacing;
    }
}
