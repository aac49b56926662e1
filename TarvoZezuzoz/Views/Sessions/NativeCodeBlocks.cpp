#include <TarvoZezuzoz/Views/Sessions/NativeCodeBlocks.h>

#include <TarvoZezuzoz/Components/Terminal/Term.h>
#include <TarvoZezuzoz/Components/Text/CodeHighlighting.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Sessions/NativePanel.h>

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QResizeEvent>
#include <QTextCursor>

#include <algorithm>
#include <cmath>
namespace {

constexpr double codeFontSize = 11.5;
constexpr double codeBlockRadius = 6;
constexpr double diffTint = 0.16;
constexpr double terminalTint = 0.06;
// The terminal's own background, the same in both schemes, under the diff at a faint opacity.
ThemeColor terminalBackground()
{
    const Rgba background{Term::bg.redF(), Term::bg.greenF(), Term::bg.blueF(), 1};
    return {background, background};
}

std::optional<QString> codeLanguage(const std::optional<std::string>& language)
{
    return language ? std::optional(QString::fromStdString(*language)) : std::nullopt;
}

std::optional<QColor> lineBackground(NativeDiffLine::Kind kind, const QWidget& widget)
{
    if (kind == NativeDiffLine::Kind::added)
        return NativePanel::faded(Theme::State::merged, widget, diffTint);
    if (kind == NativeDiffLine::Kind::removed)
        return NativePanel::faded(Theme::State::cancelled, widget, diffTint);
    return std::nullopt;
}

void paintCodeBackground(QWidget& widget, ThemeColor fill, double opacity)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(widget.rect()), codeBlockRadius, codeBlockRadius);
    painter.fillPath(shape, NativePanel::faded(fill, widget, opacity));
}

} // namespace

NativeDiffLines::NativeDiffLines(std::vector<NativeDiffLine> lines, std::optional<std::string> language, QWidget* parent)
    : QWidget(parent), m_lines(std::move(lines)), m_language(codeLanguage(language))
{
    setFont(Theme::monospacedFont(codeFontSize));
}

int NativeDiffLines::lineHeight() const
{
    return fontMetrics().height() + 2;
}

QSize NativeDiffLines::sizeHint() const
{
    int widest = 0;
    for (const NativeDiffLine& line : m_lines)
        widest = std::max(widest, fontMetrics().horizontalAdvance(QString::fromStdString(line.text)));
    return {widest + 2 * sidePadding, lineHeight() * int(m_lines.size())};
}

void NativeDiffLines::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const int height = lineHeight();
    const int first = std::max(0, event->rect().top() / height);
    const int last = std::min(int(m_lines.size()) - 1, event->rect().bottom() / height);
    for (int index = first; index <= last; ++index)
        paintLine(painter, m_lines[std::size_t(index)], index * height);
}

// The marker keeps the line's colour; the code after it is coloured by its language.
void NativeDiffLines::paintLine(QPainter& painter, const NativeDiffLine& line, int top) const
{
    const QRect band(0, top, width(), lineHeight());
    if (const std::optional<QColor> background = lineBackground(line.kind, *this))
        painter.fillRect(band, *background);
    const QString text = QString::fromStdString(line.text);
    const ThemeColor base = line.kind == NativeDiffLine::Kind::hunk ? Theme::textFaint : Theme::text;
    const int baseline = top + 1 + fontMetrics().ascent();
    int x = sidePadding;
    const auto draw = [&](const QString& piece, const QColor& colour) {
        painter.setPen(colour);
        painter.drawText(x, baseline, piece);
        x += fontMetrics().horizontalAdvance(piece);
    };
    if (line.kind == NativeDiffLine::Kind::hunk || !m_language) {
        draw(text, base.in(*this));
        return;
    }
    draw(text.left(1), base.in(*this));
    for (const CodeHighlighter::TokenText& token : CodeHighlighter::tokens(QStringView(text).mid(1), *m_language)) {
        const std::optional<ThemeColor> colour = CodeHighlighting::colour(token.token);
        draw(token.text, (colour ? *colour : base).in(*this));
    }
}

NativeDiffBlock::NativeDiffBlock(std::vector<NativeDiffLine> lines, std::optional<std::string> language, QWidget* parent)
    : QScrollArea(parent), m_lines(new NativeDiffLines(std::move(lines), std::move(language)))
{
    setObjectName(QStringLiteral("toolDiff"));
    setFrameShape(QFrame::NoFrame);
    setWidget(m_lines);
    setWidgetResizable(false);
    m_lines->resize(m_lines->sizeHint());
    m_lines->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    fitHeight();
}

// As tall as the lines up to the cap, with room for the sideways bar when a line is wider.
void NativeDiffBlock::fitHeight()
{
    const QSize content = m_lines->sizeHint();
    const int bar = content.width() > width() ? horizontalScrollBar()->sizeHint().height() : 0;
    setFixedHeight(std::min(content.height() + bar, maximumHeight));
}

void NativeDiffBlock::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    m_lines->resize(std::max(m_lines->sizeHint().width(), viewport()->width()), m_lines->sizeHint().height());
    fitHeight();
}

void NativeDiffBlock::paintEvent(QPaintEvent*)
{
    paintCodeBackground(*viewport(), terminalBackground(), terminalTint);
}

NativeCodeBlock::NativeCodeBlock(QString code, std::optional<std::string> language, QWidget* parent)
    : QTextEdit(parent), m_code(std::move(code)), m_language(codeLanguage(language))
{
    setObjectName(QStringLiteral("toolCode"));
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFrameShape(QFrame::NoFrame);
    setFont(Theme::monospacedFont(codeFontSize));
    document()->setDocumentMargin(padding);
    viewport()->setAutoFillBackground(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, &NativeCodeBlock::fitHeight);
    write();
}

// The colours belong to a scheme, so a switch writes the text again.
void NativeCodeBlock::write()
{
    clear();
    QTextCursor cursor(document());
    QTextCharFormat plain;
    plain.setForeground(Theme::text.in(*this));
    cursor.setCharFormat(plain);
    CodeHighlighting::insertHighlighted(cursor, m_code, m_language, schemeOf(*this));
    fitHeight();
}

void NativeCodeBlock::fitHeight()
{
    setFixedHeight(std::min(int(std::ceil(document()->size().height())), maximumHeight));
}

void NativeCodeBlock::changeEvent(QEvent* event)
{
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        write();
}

void NativeCodeBlock::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    fitHeight();
}

void NativeCodeBlock::paintEvent(QPaintEvent* event)
{
    paintCodeBackground(*viewport(), Theme::fill, 1);
    QTextEdit::paintEvent(event);
}

QSize NativeMiddleElidedLabel::minimumSizeHint() const
{
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3, QLabel::minimumSizeHint().height()};
}

QString NativeMiddleElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

NativeMiddleElidedLabel::NativeMiddleElidedLabel(const QString& text, ThemeColor color, QWidget* parent)
    : QLabel(text, parent), m_color(color)
{
}

void NativeMiddleElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color.in(*this));
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shownText());
}
