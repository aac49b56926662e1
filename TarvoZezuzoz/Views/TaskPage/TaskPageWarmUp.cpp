#include "TaskPageWarmUp.h"

#include <TarvoZezuzoz/Components/RoundedDropShadow.h>
#include <TarvoZezuzoz/Models/TaskPage/TaskDetails.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskComposer.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QString>

#include <algorithm>
#include <array>
#include <iterator>

using namespace SymbolLiterals;

namespace {

// Pixel sizes once rounded: the views' half sizes (11.5, 12.5) land on the whole ones; avatars of 16
// and 18 write their initials at 7 and 8.
constexpr std::array pixelSizes{7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 22, 24, 28};
constexpr std::array weights{QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold};
// Qt keeps a glyph drawn at each quarter of a pixel apart: the warm-up draws its text at all four.
constexpr int subpixelPlaces = 4;

const QString& sampleText()
{
    static const QString text = [] {
        QString printable;
        for (char16_t code = u' '; code <= u'~'; ++code)
            printable += QChar(code);
        return printable + QStringLiteral("\u2026\u00b7\u2014\u2192\u2713");
    }();
    return text;
}

// Qt's font cache lets go of the engines that no font in use holds, oldest first, once it holds
// many: the warm-up's fonts and the goal page's make it that many, and the first task page's own
// first fonts then pushed out the ones readied first, which the page loaded and drew again in the
// turn it was made. Kept here, loaded, they stay for the process.
std::vector<QFont>& keptFonts()
{
    static std::vector<QFont> kept;
    return kept;
}

// Loads the font's engine and draws the sample in it as a window's opaque backing store takes it.
void ready(const QFont& font)
{
    if (!TaskPageWarmUp::keeps(font)) {
        keptFonts().push_back(font);
        // Measuring loads the engine into the kept font's own data, which holds it from then on.
        QFontMetricsF(keptFonts().back()).height();
    }
    // Wide enough for the sample at the largest size: Qt may skip glyphs outside what it paints.
    static QImage canvas(2400, 40, QImage::Format_RGB32);
    QPainter painter(&canvas);
    painter.setFont(font);
    for (int place = 0; place < subpixelPlaces; ++place)
        painter.drawText(QPointF(double(place) / subpixelPlaces, 32), sampleText());
}

// Every scrolled page shows one; the style keeps what it draws it with.
void drawScrollBar()
{
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 1000);
    bar.resize(14, 600);
    QImage image(bar.size(), QImage::Format_RGB32);
    bar.render(&image);
}

// The symbols' renderer sets itself up on its first drawing; each symbol is kept once drawn.
void drawSymbol()
{
    Icons::pixmap("plus"_symbol, Theme::textMuted.in(Scheme::light), 10);
}

// One blur serves the composer's shadow at every size it takes; the first page's first paint blurred
// it. At the ratio of the sharpest screen, the one a window shows on where there is one.
void blurComposerShadow()
{
    RoundedDropShadow::prepare(TaskComposer::shadow, qApp->devicePixelRatio());
}

// ICU makes the locale's date patterns the page's schedule line is written in once, in milliseconds.
void writeDate()
{
    dateLabel(0, QDate(2000, 1, 1));
}

// Each file of the symbol set once, however many names point at it.
std::vector<Symbol> symbolFiles()
{
    std::vector<Symbol> files;
    for (const Symbol& symbol : Icons::symbols)
        if (std::ranges::none_of(files, [&](const Symbol& kept) { return kept.file == symbol.file; }))
            files.push_back(symbol);
    return files;
}

} // namespace

TaskPageWarmUp::TaskPageWarmUp(QObject* parent, std::vector<std::function<void()>> more) : QObject(parent)
{
    for (const QFont& font : fonts())
        m_steps.emplace_back([font] { ready(font); });
    m_steps.emplace_back(drawScrollBar);
    m_steps.emplace_back(drawSymbol);
    m_steps.emplace_back(blurComposerShadow);
    m_steps.emplace_back(writeDate);
    // A page's first paint read each symbol it shows from its file.
    for (const Symbol& symbol : symbolFiles())
        m_steps.emplace_back([symbol] { Icons::load(symbol); });
    std::ranges::move(more, std::back_inserter(m_steps));
    m_turns.setInterval(0);
    connect(&m_turns, &QTimer::timeout, this, &TaskPageWarmUp::takeTurn);
    m_turns.start();
}

std::vector<QFont> TaskPageWarmUp::fonts()
{
    // A part that states no font of its own draws in the application's.
    std::vector<QFont> all{QApplication::font()};
    for (const bool fixed : {false, true})
        for (const int size : pixelSizes)
            for (const QFont::Weight weight : weights)
                all.push_back(fixed ? Theme::monospacedFont(size, weight) : Theme::font(size, weight));
    return all;
}

bool TaskPageWarmUp::keeps(const QFont& font)
{
    return std::ranges::find(keptFonts(), font) != keptFonts().end();
}

void TaskPageWarmUp::takeTurn()
{
    QElapsedTimer clock;
    clock.start();
    do
        m_steps[m_next++]();
    while (!done() && std::chrono::milliseconds(clock.elapsed()) < turnBudget);
    if (!done())
        return;
    m_turns.stop();
    emit finished();
}
