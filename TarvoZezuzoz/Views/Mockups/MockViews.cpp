#include "MockViews.h"

#include <TarvoZezuzoz/Components/SoftShadow.h>
#include <TarvoZezuzoz/Models/Mockups/MockupsRules.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <array>
#include <string_view>

using namespace SymbolLiterals;

namespace {

namespace MockPalette {
const QColor page(0xFF, 0xFF, 0xFF);
const QColor backdrop(0xF4, 0xF5, 0xF7);
const QColor chrome(0xED, 0xEE, 0xF1);
const QColor chromeDot(0xD3, 0xD6, 0xDC);
const QColor field(0xF1, 0xF2, 0xF4);
const QColor border(0xE2, 0xE4, 0xE8);
const QColor ink(0x1D, 0x20, 0x25);
const QColor muted(0x6A, 0x70, 0x7A);
const QColor link(0x2F, 0x6F, 0xEB);
const QColor danger(0xD1, 0x43, 0x43);
} // namespace MockPalette

QColor mockAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

void mockBox(QPainter& painter, const QRectF& box, double radius, const QColor& fill, const QColor& line)
{
    QPainterPath shape;
    shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (fill.alpha())
        painter.fillPath(shape, fill);
    if (line.alpha())
        painter.strokePath(shape, QPen(line, 1));
}

void mockText(QPainter& painter, const QRectF& box, const QString& shown, double size, QFont::Weight weight, const QColor& color,
          int flags = Qt::AlignLeft | Qt::AlignVCenter)
{
    painter.setFont(Theme::font(size, weight));
    painter.setPen(color);
    painter.drawText(box, flags, shown);
}

// A symbol of the screen, in one colour, centred in its box.
void mockSymbol(QPainter& painter, Symbol symbol, const QRectF& box, double size, const QColor& color)
{
    const QPixmap drawn = Icons::pixmap(symbol, color, size, painter.device()->devicePixelRatioF());
    painter.drawPixmap(QPointF(box.center().x() - size / 2, box.center().y() - size / 2), drawn);
}

// One row of a screen's list: the thing's symbol in a 16-point slot, then its name.
constexpr double mockSymbolSlot = 16;
constexpr double mockNameInset = mockSymbolSlot + 6;

void mockRowSymbol(QPainter& painter, std::string_view name, const QRectF& line)
{
    if (const auto symbol = Icons::find(name))
        mockSymbol(painter, *symbol, QRectF(line.left(), line.top(), mockSymbolSlot, line.height()), 11, MockPalette::muted);
}

} // namespace

CalloutDot::CalloutDot(int number, QWidget* parent) : QWidget(parent), m_number(number)
{
    setObjectName(QStringLiteral("calloutDot"));
    setFixedSize(20, 20);
}

void CalloutDot::paint(QPainter& painter, QPointF centre, int number, const QColor& fill)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Black at 15 %, a point down, fading over 2 points.
    SoftShadow{0.15, 2, 1}.paint(painter, QRectF(centre.x() - 9, centre.y() - 9, 18, 18), 9);
    painter.setBrush(fill);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawEllipse(centre, 9, 9);
    painter.setFont(Theme::font(10, QFont::Bold));
    painter.drawText(QRectF(centre.x() - 9, centre.y() - 9, 18, 18), Qt::AlignCenter, QString::number(number));
    painter.restore();
}

void CalloutDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QPointF(10, 10), m_number, Theme::State::planning.in(*this));
}

BrowserFrame::BrowserFrame(const std::string& url, QWidget* content, QWidget* parent) : QWidget(parent), m_url(QString::fromStdString(url))
{
    setObjectName(QStringLiteral("browserFrame"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(1, 33, 1, 1);
    content->setParent(this);
    stack->addWidget(content);
}

void BrowserFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    painter.fillPath(shape, MockPalette::page);
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(QRectF(0, 0, width(), 32), MockPalette::chrome);
    painter.restore();
    painter.setPen(Qt::NoPen);
    painter.setBrush(MockPalette::chromeDot);
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QRectF(12 + i * 13, 12, 8, 8));
    const QRectF pill(60, 6, std::max(0, width() - 72), 20);
    mockBox(painter, pill, 10, MockPalette::field, Qt::transparent);
    mockText(painter, pill, m_url, 10.5, QFont::Normal, MockPalette::muted, Qt::AlignCenter);
    painter.setPen(QPen(MockPalette::border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

MockScreen::MockScreen(std::string screen, bool built, bool callouts, bool compact, QWidget* parent)
    : QWidget(parent), m_screen(std::move(screen)), m_built(built), m_callouts(callouts), m_compact(compact)
{
    setObjectName(QStringLiteral("mockScreen"));
    setMinimumHeight(sizeHint().height());
}

std::vector<int> MockScreen::pins(const std::string& screen, bool callouts)
{
    if (!callouts)
        return {};
    if (screen == "loginLockedOut")
        return {1, 2, 3};
    if (screen == "sessions" || screen == "passkeys")
        return {1, 2};
    if (screen == "sessionsConfirm")
        return {1, 2, 1};
    return {};
}

std::vector<std::string> MockScreen::texts(const std::string& screen, bool built)
{
    if (screen != "sessions" && screen != "sessionsConfirm")
        return {};
    if (built)
        return {"Active now", "2 hours ago", "3 days ago", "Sign out of all devices"};
    return {"Now", "2h ago", "3d ago", "Sign out everywhere"};
}

QSize MockScreen::sizeHint() const
{
    if (m_screen == "sessions" || m_screen == "sessionsConfirm")
        return {480, 230};
    if (m_screen == "passkeys")
        return {480, 200};
    return {480, m_screen == "loginLockedOut" ? 372 : 322};
}

void MockScreen::pin(QPainter& painter, const QRectF& on, int number)
{
    if (m_callouts)
        CalloutDot::paint(painter, on.topRight(), number, Theme::State::planning.in(*this));
}

void MockScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_screen == "loginDefault" || m_screen == "loginLockedOut")
        return login(painter, m_screen == "loginLockedOut");
    if (m_screen == "sessions" || m_screen == "sessionsConfirm")
        return sessions(painter, m_screen == "sessionsConfirm");
    if (m_screen == "passkeys")
        passkeys(painter);
}

void MockScreen::login(QPainter& painter, bool locked)
{
    painter.fillRect(rect(), MockPalette::backdrop);
    const double cardHeight = height() - 52;
    const QRectF card((width() - 280) / 2.0, 26, 280, cardHeight);
    mockBox(painter, card.translated(0, 2), 10, QColor(0, 0, 0, 15), Qt::transparent);
    mockBox(painter, card, 10, MockPalette::page, Qt::transparent);
    const double left = card.left() + 20;
    const double inner = card.width() - 40;
    double y = card.top() + 20;
    painter.setPen(Qt::NoPen);
    painter.setBrush(MockPalette::ink);
    painter.drawEllipse(QRectF(card.center().x() - 13, y, 26, 26));
    mockText(painter, QRectF(card.center().x() - 13, y, 26, 26), QStringLiteral("A"), 13, QFont::Bold, Qt::white, Qt::AlignCenter);
    y += 34;
    mockText(painter, QRectF(left, y, inner, 22), QStringLiteral("Sign in to Derir"), 15, QFont::DemiBold, MockPalette::ink, Qt::AlignCenter);
    y += 32;
    if (locked) {
        const QRectF banner(left, y, inner, 40);
        mockBox(painter, banner, 6, mockAlpha(MockPalette::danger, 0.08), mockAlpha(MockPalette::danger, 0.3));
        mockSymbol(painter, "lock.fill"_symbol, QRectF(banner.left() + 8, banner.top() + 7, 12, 12), 10, MockPalette::danger);
        mockText(painter, banner.adjusted(26, 5, -8, -5), QStringLiteral("Too many sign-in attempts. Try again in 14:52."), 11.5, QFont::Normal,
             MockPalette::danger, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        pin(painter, banner, 1);
        y += 50;
    }
    for (const auto& [label, value] : {std::pair{QStringLiteral("Email"), QStringLiteral("mira@derir.example")},
                                       std::pair{QStringLiteral("Password"), QString(10, QChar(0x2022))}}) {
        mockText(painter, QRectF(left, y, inner, 14), label, 10.5, QFont::Medium, MockPalette::muted);
        y += 16;
        const QRectF box(left, y, inner, 28);
        mockBox(painter, box, 6, Qt::transparent, MockPalette::border);
        mockText(painter, box.adjusted(8, 0, 0, 0), value, 12, QFont::Normal, MockPalette::ink);
        y += 38;
    }
    const QRectF button(left, y, inner, 32);
    mockBox(painter, button, 7, locked ? MockPalette::field : MockPalette::ink, Qt::transparent);
    mockText(painter, button, locked ? QStringLiteral("Try again in 14:52") : QStringLiteral("Sign in"), 12, QFont::DemiBold,
         locked ? MockPalette::muted : Qt::white, Qt::AlignCenter);
    if (locked)
        pin(painter, button, 2);
    y += 42;
    const QRectF reset(card.center().x() - 70, y, 140, 18);
    mockText(painter, reset, QStringLiteral("Forgot your password?"), 11.5, QFont::Normal, MockPalette::link, Qt::AlignCenter);
    if (locked)
        pin(painter, reset, 3);
}

void MockScreen::sessions(QPainter& painter, bool confirm)
{
    const double sidebar = m_compact ? 0 : 120;
    if (!m_compact) {
        double y = 16;
        for (const QString& item : {QStringLiteral("Profile"), QStringLiteral("Security"), QStringLiteral("Billing"), QStringLiteral("Notifications")}) {
            const bool selected = item == QStringLiteral("Security");
            const QRectF box(10, y, 100, 24);
            if (selected)
                mockBox(painter, box, 6, MockPalette::field, Qt::transparent);
            mockText(painter, box.adjusted(8, 0, 0, 0), item, 11.5, selected ? QFont::DemiBold : QFont::Normal, selected ? MockPalette::ink : MockPalette::muted);
            y += 26;
        }
    }
    const double left = sidebar + 16;
    const double inner = width() - left - 16;
    mockText(painter, QRectF(left, 14, inner, 20), QStringLiteral("Active sessions"), 14, QFont::DemiBold, MockPalette::ink);
    const std::vector<std::string> shown = texts(m_screen, m_built);
    const QRectF list(left, 44, inner, 90);
    mockBox(painter, list, 7, Qt::transparent, MockPalette::border);
    const QStringList names{QStringLiteral("MacBook Pro \u00B7 Chrome"), QStringLiteral("iPhone 15 \u00B7 Derir app"), QStringLiteral("Windows \u00B7 Edge")};
    const std::array<std::string_view, 3> symbols{"laptopcomputer", "iphone", "pc"};
    for (int row = 0; row < 3; ++row) {
        const QRectF line(left + 10, 44 + row * 30, inner - 20, 30);
        mockRowSymbol(painter, symbols[std::size_t(row)], line);
        mockText(painter, line.adjusted(mockNameInset, 0, 0, 0), names[row], 11.5, QFont::Normal, MockPalette::ink);
        if (row == 0) {
            const double badgeX = line.left() + mockNameInset + QFontMetricsF(Theme::font(11.5)).horizontalAdvance(names[row]) + 8;
            const QRectF badge(badgeX, line.center().y() - 7.5, 62, 15);
            mockBox(painter, badge, 7.5, mockAlpha(MockPalette::link, 0.1), Qt::transparent);
            mockText(painter, badge, QStringLiteral("This device"), 9.5, QFont::DemiBold, MockPalette::link, Qt::AlignCenter);
        }
        mockText(painter, line, QString::fromStdString(shown[std::size_t(row)]), 10.5, QFont::Normal, MockPalette::muted, Qt::AlignRight | Qt::AlignVCenter);
        if (row > 0)
            painter.fillRect(QRectF(left, 44 + row * 30, inner, 1), MockPalette::border);
    }
    pin(painter, list, 1);
    const QString signOut = QString::fromStdString(shown[3]);
    const QRectF button(left, 146, QFontMetricsF(Theme::font(11.5, QFont::DemiBold)).horizontalAdvance(signOut) + 24, 28);
    mockBox(painter, button, 6, Qt::transparent, mockAlpha(MockPalette::danger, 0.5));
    mockText(painter, button, signOut, 11.5, QFont::DemiBold, MockPalette::danger, Qt::AlignCenter);
    pin(painter, button, 2);
    if (!confirm)
        return;
    painter.fillRect(QRectF(0, 0, width(), 230), QColor(0, 0, 0, 64));
    const QRectF dialog((width() - 260) / 2.0, 50, 260, 130);
    mockBox(painter, dialog, 9, MockPalette::page, Qt::transparent);
    mockText(painter, QRectF(dialog.left() + 16, dialog.top() + 14, 228, 18), QStringLiteral("Sign out of 2 other devices?"), 13, QFont::DemiBold, MockPalette::ink);
    mockText(painter, QRectF(dialog.left() + 16, dialog.top() + 36, 228, 40),
         QStringLiteral("Your iPhone and Windows sessions end now. You stay signed in here."), 11.5, QFont::Normal, MockPalette::muted,
         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    const QRectF cancel(dialog.right() - 150, dialog.bottom() - 40, 64, 26);
    mockBox(painter, cancel, 6, Qt::transparent, MockPalette::border);
    mockText(painter, cancel, QStringLiteral("Cancel"), 11.5, QFont::Normal, MockPalette::ink, Qt::AlignCenter);
    const QRectF confirmButton(dialog.right() - 78, dialog.bottom() - 40, 64, 26);
    mockBox(painter, confirmButton, 6, MockPalette::danger, Qt::transparent);
    mockText(painter, confirmButton, QStringLiteral("Sign out"), 11.5, QFont::DemiBold, Qt::white, Qt::AlignCenter);
    pin(painter, dialog, 1);
}

void MockScreen::passkeys(QPainter& painter)
{
    const double left = 16;
    const double inner = width() - 32;
    mockText(painter, QRectF(left, 14, inner, 26), QStringLiteral("Passkeys"), 14, QFont::DemiBold, MockPalette::ink);
    const QRectF add(left + inner - 110, 14, 110, 26);
    mockBox(painter, add, 6, MockPalette::ink, Qt::transparent);
    mockText(painter, add, QStringLiteral("Add a passkey"), 11.5, QFont::DemiBold, Qt::white, Qt::AlignCenter);
    mockText(painter, QRectF(left, 46, inner, 18), QStringLiteral("Sign in with Touch ID, Face ID or a security key instead of a password."), 11.5,
         QFont::Normal, MockPalette::muted);
    const QRectF list(left, 74, inner, 60);
    mockBox(painter, list, 7, Qt::transparent, MockPalette::border);
    const std::array<std::pair<const char*, const char*>, 2> rows{std::pair{"iCloud Keychain", "Used today"}, std::pair{"YubiKey 5C", "Used 12 days ago"}};
    const std::array<std::string_view, 2> symbols{"key.fill", "key.horizontal.fill"};
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const QRectF line(left + 10, 74 + double(row) * 30, inner - 20, 30);
        mockRowSymbol(painter, symbols[row], line);
        mockText(painter, line.adjusted(mockNameInset, 0, 0, 0), QString::fromUtf8(rows[row].first), 11.5, QFont::Normal, MockPalette::ink);
        mockText(painter, line, QString::fromUtf8(rows[row].second), 10.5, QFont::Normal, MockPalette::muted, Qt::AlignRight | Qt::AlignVCenter);
        if (row > 0)
            painter.fillRect(QRectF(left, line.top(), inner, 1), MockPalette::border);
    }
    pin(painter, list, 1);
    pin(painter, add, 2);
}

TerminalMock::TerminalMock(std::vector<TermMockLine> lines, QWidget* parent) : QWidget(parent), m_lines(std::move(lines))
{
    setObjectName(QStringLiteral("terminalMock"));
    setMaximumWidth(640);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QColor TerminalMock::color(TermMockLine::Style style)
{
    switch (style) {
    case TermMockLine::Style::command: return {0x4E, 0xD3, 0x8B};
    case TermMockLine::Style::output: return {0xD8, 0xDC, 0xE3};
    case TermMockLine::Style::highlight: return {0xC9, 0xB8, 0xFF};
    case TermMockLine::Style::dim: return {0x7D, 0x85, 0x90};
    case TermMockLine::Style::error: return {0xF4, 0x7C, 0x7C};
    }
    return {0xD8, 0xDC, 0xE3};
}

int TerminalMock::heightForWidth(int width) const
{
    const QFontMetrics metrics(Theme::monospacedFont(12));
    int height = 24;
    for (const TermMockLine& line : m_lines)
        height += std::max(metrics.boundingRect(QRect(0, 0, std::max(1, width - 60), 10000), Qt::TextWordWrap, QString::fromStdString(line.text)).height(), 20) + 2;
    return height;
}

QSize TerminalMock::sizeHint() const
{
    return {640, heightForWidth(640)};
}

void TerminalMock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    mockBox(painter, QRectF(rect()), 9, QColor(0x0E, 0x10, 0x14), QColor(255, 255, 255, 20));
    painter.setFont(Theme::monospacedFont(12));
    const QFontMetrics metrics(painter.font());
    double y = 12;
    for (const TermMockLine& line : m_lines) {
        const QString shown = QString::fromStdString(line.text);
        const int rowHeight = std::max(metrics.boundingRect(QRect(0, 0, std::max(1, width() - 60), 10000), Qt::TextWordWrap, shown).height(), 20);
        if (line.style == TermMockLine::Style::highlight)
            painter.fillRect(QRectF(1, y - 1, width() - 2, rowHeight + 2), QColor(0xA4, 0x8B, 0xFA, 31));
        painter.setPen(color(line.style));
        const QRectF box(14, y, width() - 60, rowHeight);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, shown);
        if (line.callout) {
            const double end = 14 + std::min<double>(metrics.horizontalAdvance(shown), width() - 60) + 8 + 9;
            CalloutDot::paint(painter, QPointF(end, y + rowHeight / 2.0), *line.callout, Theme::State::planning.in(*this));
            painter.setFont(Theme::monospacedFont(12));
        }
        y += rowHeight + 2;
    }
}

void DotGrid::paint(QPainter& painter, const QRectF& area, const QWidget& widget)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, Theme::fillSubtle.in(widget));
    QColor dot = Theme::textFaint.in(widget);
    dot.setAlphaF(0.35f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dot);
    for (const auto& [x, y] : MockupsRules::dotGrid(area.width(), area.height()))
        painter.drawEllipse(QRectF(area.left() + x, area.top() + y, 1.4, 1.4));
    painter.restore();
}
