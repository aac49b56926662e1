#include "CheckLogView.h"

#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

using namespace SymbolLiterals;
using Kind = CheckLogLines::Line::Kind;

namespace {

constexpr int bannerHeight = 32;

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(color.alphaF() * float(opacity));
    return color;
}

// A strip painted in a theme colour at an opacity. It paints rather than sets its palette, so the
// labels on it keep taking their scheme from the sheet.
class Tinted final : public QWidget {
public:
    Tinted(ThemeColor color, double opacity, QWidget* parent) : QWidget(parent), m_color(color), m_opacity(opacity) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), withOpacity(m_color.in(*this), m_opacity));
    }

private:
    ThemeColor m_color;
    double m_opacity;
};

QFont logFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(qRound(11.5));
    return font;
}

QTextCharFormat ink(const QColor& color, bool bold = false)
{
    QTextCharFormat format;
    format.setForeground(color);
    if (bold)
        format.setFontWeight(QFont::DemiBold);
    return format;
}

QColor kindColor(Kind kind, const QWidget& widget)
{
    switch (kind) {
    case Kind::error:
        return Theme::State::cancelled.in(widget);
    case Kind::warning:
        return Theme::warning.in(widget);
    case Kind::plain:
    case Kind::step:
        break;
    }
    return Theme::Syntax::plain.in(widget);
}

// The line's text after its number, led by the label of its kind.
void writeLineText(QTextCursor& cursor, const CheckLogLines::Line& line, const QWidget& widget)
{
    const QColor color = kindColor(line.kind, widget);
    switch (line.kind) {
    case Kind::step:
        cursor.insertText(QStringLiteral("▸ "), ink(Theme::textFaint.in(widget)));
        cursor.insertText(line.text, ink(Theme::text.in(widget), true));
        return;
    case Kind::error:
        cursor.insertText(QStringLiteral("Error: "), ink(color, true));
        cursor.insertText(line.text, ink(color));
        return;
    case Kind::warning:
        cursor.insertText(QStringLiteral("Warning: "), ink(color, true));
        cursor.insertText(line.text, ink(color));
        return;
    case Kind::plain:
        cursor.insertText(line.text.isEmpty() ? QStringLiteral(" ") : line.text, ink(color));
        return;
    }
}

} // namespace

CheckLogView::CheckLogView(const CheckLog& log, QWidget* parent)
    : QWidget(parent), m_lines(CheckLogLines::parse(QString::fromStdString(log.text))), m_text(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("CheckLogView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (log.truncated || log.failedStep) {
        column->addWidget(makeBanner(log));
        column->addWidget(new Hairline(false, this));
    }
    m_text->setObjectName(QStringLiteral("CheckLogText"));
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setFont(logFont());
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->document()->setDocumentMargin(8);
    column->addWidget(m_text, 1);
    applyColors();
}

QWidget* CheckLogView::makeBanner(const CheckLog& log)
{
    const bool failed = log.failedStep.has_value();
    auto* banner = failed ? new Tinted(Theme::State::cancelled, 0.08, this) : new Tinted(Theme::fillSubtle, 1, this);
    banner->setObjectName(QStringLiteral("CheckLogBanner"));
    banner->setFixedHeight(bannerHeight);
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(8);
    if (failed) {
        auto* icon = new QLabel(banner);
        icon->setObjectName(QStringLiteral("CheckLogFailedIcon"));
        m_failedIcon = icon;
        row->addWidget(icon);
        auto* step = ThemedLabel::elided(QString::fromStdString(*log.failedStep), Theme::text, Theme::font(12, QFont::Medium), banner, QStringLiteral("CheckLogFailedStep"));
        row->addWidget(step, 1);
    } else {
        row->addStretch(1);
    }
    if (log.truncated) {
        auto* note = new ThemedLabel(QStringLiteral("Showing the end of the log"), Theme::textMuted, Theme::font(11), banner);
        note->setObjectName(QStringLiteral("CheckLogTruncated"));
        row->addWidget(note);
    }
    return banner;
}

void CheckLogView::applyColors()
{
    if (m_failedIcon)
        m_failedIcon->setPixmap(Icons::pixmap("xmark.circle.fill"_symbol, Theme::State::cancelled.in(*this), 14, devicePixelRatioF()));
    fill();
}

void CheckLogView::fill()
{
    // New colours keep the place the person is reading.
    const int top = m_text->verticalScrollBar()->value();
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::Base, Theme::editorBG.in(*this));
    m_text->setPalette(palette);
    m_text->clear();
    const int digits = CheckLogLines::numberDigits(m_lines.size());
    QTextCursor cursor(m_text->document());
    QTextBlockFormat plainRow;
    plainRow.setLeftMargin(4);
    plainRow.setRightMargin(4);
    QTextBlockFormat errorRow = plainRow;
    errorRow.setBackground(withOpacity(Theme::State::cancelled.in(*this), 0.10));
    for (const CheckLogLines::Line& line : m_lines) {
        if (line.id > 0)
            cursor.insertBlock();
        cursor.setBlockFormat(line.kind == Kind::error ? errorRow : plainRow);
        const QString number = QString::number(line.id + 1).rightJustified(digits);
        cursor.insertText(number + QStringLiteral("  "), ink(Theme::textFaint.in(*this)));
        writeLineText(cursor, line, *this);
    }
    m_text->moveCursor(QTextCursor::Start);
    m_text->verticalScrollBar()->setValue(top);
}

int CheckLogView::topLine() const
{
    return m_text->document()->findBlockByLineNumber(m_text->verticalScrollBar()->value()).blockNumber();
}

void CheckLogView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (CheckLogLines::firstError(m_lines))
        QTimer::singleShot(0, this, &CheckLogView::scrollToFirstError);
}

void CheckLogView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void CheckLogView::scrollToFirstError()
{
    const auto error = CheckLogLines::firstError(m_lines);
    if (!error)
        return;
    const QTextBlock top = m_text->document()->findBlockByNumber(CheckLogLines::topLineFor(*error));
    m_text->verticalScrollBar()->setValue(top.firstLineNumber());
}
