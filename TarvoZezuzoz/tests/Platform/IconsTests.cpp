#include <TarvoZezuzoz/Models/Artifacts/ArtifactFiles.h>
#include <TarvoZezuzoz/Models/Inspector/PipelineSteps.h>
#include <TarvoZezuzoz/Models/Intake/IntakeRules.h>
#include <TarvoZezuzoz/Models/Palette/PaletteItem.h>
#include <TarvoZezuzoz/Models/Settings/SettingsPanes.h>
#include <TarvoZezuzoz/Models/TaskActions.h>
#include <TarvoZezuzoz/Models/TaskParts/TaskNextAction.h>
#include <TarvoZezuzoz/Models/TaskState.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QDirIterator>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace SymbolLiterals;

// Opaque pixels of a drawn symbol.
int inkedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

TEST(Icons, EveryMappedSymbolIsABundledSVGThatDraws)
{
    for (const Symbol& symbol : Icons::symbols) {
        const QString path = Icons::resourcePath(symbol);
        ASSERT_TRUE(QFile::exists(path)) << symbol.name << " -> " << path.toStdString();
        EXPECT_TRUE(QSvgRenderer(path).isValid()) << symbol.name;
        EXPECT_GT(inkedPixels(Icons::pixmap(symbol, Qt::black, 16).toImage()), 0) << symbol.name;
    }
}

TEST(Icons, NamesAreUnique)
{
    std::set<std::string_view> names;
    for (const Symbol& symbol : Icons::symbols)
        EXPECT_TRUE(names.insert(symbol.name).second) << symbol.name;
}

// Every symbol name the app's sources write, as a "name"_symbol literal, through Icons::find or as
// a toast's symbol (the text just before its colour), resolves in the map. Literals are checked by
// the compiler too; this also covers names looked up at run time from text in the sources.
TEST(Icons, EverySymbolNameInTheSourcesResolves)
{
    const QRegularExpression written(QStringLiteral(
        R"re("([A-Za-z0-9.]+)"_symbol|Icons::find\("([A-Za-z0-9.]+)"\)|showToast\([^;]*"([a-z][a-z0-9.]*)",[^;"]*;)re"));
    int seen = 0;
    QDirIterator files(QStringLiteral(TARVO_APP_SOURCE_DIR), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.contains(QLatin1String("/tests/")))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = written.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            const QString name = found.captured(1) + found.captured(2) + found.captured(3);
            ++seen;
            EXPECT_TRUE(Icons::find(name.toStdString()).has_value()) << name.toStdString() << " in " << path.toStdString();
        }
    }
    EXPECT_GT(seen, 0) << "no symbol names found in the sources";
}

// Models name their symbols as text, looked up when drawn: each name of every table a model keeps
// has its drawing, so no menu row, pane or badge draws a blank.
TEST(Icons, EverySymbolAModelNamesResolves)
{
    std::vector<std::pair<std::string, std::string_view>> named;
    for (const PaletteAction action : allPaletteActions())
        named.emplace_back("palette " + std::string(rawValue(action)), icon(action));
    for (const TaskAction action : allTaskActions())
        named.emplace_back("task action " + std::string(rawValue(action)), icon(action));
    for (const TaskNextAction action : {TaskNextAction::sendToPlanning, TaskNextAction::planAgain, TaskNextAction::approveAndBuild, TaskNextAction::queue,
                                        TaskNextAction::schedule, TaskNextAction::sendToBacklog, TaskNextAction::startNow, TaskNextAction::runNow})
        named.emplace_back("next action " + std::string(TaskNextActions::title(action)), TaskNextActions::icon(action));
    for (const TaskState state : allTaskStates) {
        named.emplace_back("state " + std::string(label(state)), symbolName(state));
        named.emplace_back("pipeline step " + std::string(label(state)), PipelineSteps::stepIcon(state));
    }
    for (const SettingsPanes::PaneInfo& pane : SettingsPanes::all())
        named.emplace_back("settings pane " + std::string(pane.raw), pane.icon);
    for (const Wire::ArtifactKind& kind : Wire::ArtifactKind::allCases())
        named.emplace_back("artifact " + std::string(kind.rawValue()), ArtifactFiles::symbolName(kind));
    for (const TicketLink::System system : {TicketLink::System::linear, TicketLink::System::jira})
        named.emplace_back("ticket system", IntakeRules::glyph(system));
    for (const auto& [where, name] : named)
        EXPECT_TRUE(Icons::find(name).has_value()) << where << " names \"" << name << "\"";
}

// The question diamond reads as the font's replacement glyph, so no symbol draws it: questions draw a circled
// mark or a bubble.
TEST(Icons, NoSymbolDrawsTheQuestionDiamond)
{
    for (const Symbol& symbol : Icons::symbols)
        EXPECT_NE(symbol.file, "dialog-question-symbolic.svg") << symbol.name;
    EXPECT_EQ("questionmark.bubble.fill"_symbol.file, "help-faq-symbolic.svg");
}

bool inked(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) > 0;
}

// The circled question mark is a ring with the mark inside it, not the set's help symbol (a lifebuoy)
// nor its circled "i".
TEST(Icons, TheCircledQuestionMarkIsARingAroundAQuestionMark)
{
    const QImage mark = Icons::pixmap("questionmark.circle"_symbol, Qt::black, 32).toImage();
    ASSERT_EQ(mark.size(), QSize(32, 32));
    EXPECT_NE(mark, Icons::pixmap(Symbol{"lifebuoy", "help-browser-symbolic.svg"}, Qt::black, 32).toImage());
    EXPECT_NE(mark, Icons::pixmap(Symbol{"info", "help-about-symbolic.svg"}, Qt::black, 32).toImage());
    for (const QPoint& ring : {QPoint(1, 16), QPoint(30, 16), QPoint(16, 1), QPoint(16, 30)})
        EXPECT_TRUE(inked(mark, ring.x(), ring.y())) << "the ring at " << ring.x() << "," << ring.y();
    for (const QPoint& inside : {QPoint(7, 16), QPoint(24, 16), QPoint(10, 22)})
        EXPECT_FALSE(inked(mark, inside.x(), inside.y())) << "room inside the ring at " << inside.x() << "," << inside.y();
    EXPECT_TRUE(inked(mark, 16, 23)) << "the mark's dot, below its middle";
    EXPECT_TRUE(inked(mark, 19, 11)) << "the mark's hook, above its middle";
}

// A bare question mark, as an ended session of unknown cause shows, is its hook and dot alone: no
// lifebuoy, no ring.
TEST(Icons, TheQuestionMarkIsItsHookAndDot)
{
    const QImage mark = Icons::pixmap("questionmark"_symbol, Qt::black, 32).toImage();
    ASSERT_EQ(mark.size(), QSize(32, 32));
    EXPECT_NE(mark, Icons::pixmap(Symbol{"lifebuoy", "help-browser-symbolic.svg"}, Qt::black, 32).toImage());
    for (const QPoint& around : {QPoint(1, 16), QPoint(30, 16), QPoint(3, 28), QPoint(28, 28)})
        EXPECT_FALSE(inked(mark, around.x(), around.y())) << "no ring at " << around.x() << "," << around.y();
    EXPECT_TRUE(inked(mark, 16, 27)) << "the mark's dot, near the bottom";
    EXPECT_TRUE(inked(mark, 21, 8)) << "the mark's hook, at the top right";
}

// The rows of ink a part of the drawn symbol covers, from its top row to its bottom row.
int inkedHeight(const QImage& image, int fromX, int toX)
{
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = fromX; x < toX; ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return bottom < top ? 0 : bottom - top + 1;
}

// Where the set has no picture of a symbol's meaning, the symbol is not drawn as another one's: the
// heavy-load notice's flame is no warning triangle, "Run now" and the merge countdown's bolt no
// exclamation mark, the heading button's small and large letter no "ab".
TEST(Icons, SymbolsTheSetHasNoPictureOfDrawThemselves)
{
    const QImage flame = Icons::pixmap("flame"_symbol, Qt::black, 32).toImage();
    EXPECT_NE(flame, Icons::pixmap("exclamationmark.triangle"_symbol, Qt::black, 32).toImage());
    EXPECT_NE(flame, Icons::pixmap("exclamationmark.triangle.fill"_symbol, Qt::black, 32).toImage());
    for (const Symbol bolt : {"bolt"_symbol, "bolt.fill"_symbol}) {
        const QImage drawn = Icons::pixmap(bolt, Qt::black, 32).toImage();
        EXPECT_NE(drawn, Icons::pixmap("hand.raised.fill"_symbol, Qt::black, 32).toImage()) << bolt.name;
        EXPECT_NE(drawn, Icons::pixmap("exclamationmark.circle"_symbol, Qt::black, 32).toImage()) << bolt.name;
    }
    const QImage size = Icons::pixmap("textformat.size"_symbol, Qt::black, 32).toImage();
    const int small = inkedHeight(size, 0, size.width() * 2 / 5);
    const int large = inkedHeight(size, size.width() / 2, size.width());
    EXPECT_GT(small, 0);
    EXPECT_GT(large, small * 3 / 2) << "a small letter beside a large one";
}

// "Hide fixed" and a hidden source read as an eye that is shut, neither as a lock nor as an open eye.
TEST(Icons, HidingIsDrawnAsAShutEye)
{
    const QImage shut = Icons::pixmap("eye.slash"_symbol, Qt::black, 32).toImage();
    EXPECT_NE(shut, Icons::pixmap("lock"_symbol, Qt::black, 32).toImage());
    EXPECT_NE(shut, Icons::pixmap("eye"_symbol, Qt::black, 32).toImage());
}

TEST(Icons, AnUnknownNameFindsNothing)
{
    EXPECT_FALSE(Icons::find("no.such.symbol").has_value());
    EXPECT_FALSE(Icons::find("").has_value());
    EXPECT_EQ("hammer"_symbol.file, "applications-engineering-symbolic.svg");
}

TEST(Icons, ASymbolTakesTheColourAskedFor)
{
    const QImage image = Icons::pixmap("moon"_symbol, QColor(0xD2, 0x4E, 0x26), 32).toImage();
    bool found = false;
    for (int y = 0; y < image.height() && !found; ++y)
        for (int x = 0; x < image.width() && !found; ++x)
            if (qAlpha(image.pixel(x, y)) == 255) {
                EXPECT_EQ(QColor(image.pixel(x, y)).rgb(), QColor(0xD2, 0x4E, 0x26).rgb());
                found = true;
            }
    EXPECT_TRUE(found);
}

TEST(Icons, ContactSheetOfTheMapInBothSchemes)
{
    constexpr int cell = 96;
    constexpr int columns = 6;
    const int rows = int((Icons::symbols.size() + columns - 1) / columns);
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        QImage sheet(columns * cell, rows * cell, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(Theme::editorBG.in(scheme));
        QPainter painter(&sheet);
        painter.setFont(Theme::font(9));
        painter.setPen(Theme::textMuted.in(scheme));
        for (std::size_t index = 0; index < Icons::symbols.size(); ++index) {
            const Symbol& symbol = Icons::symbols[index];
            const QPoint origin(int(index % columns) * cell, int(index / columns) * cell);
            painter.drawPixmap(origin + QPoint(32, 16), Icons::pixmap(symbol, Theme::text.in(scheme), 32));
            painter.drawText(QRect(origin + QPoint(2, 60), QSize(cell - 4, 30)), Qt::AlignHCenter | Qt::TextWordWrap,
                             QString::fromUtf8(symbol.name.data(), qsizetype(symbol.name.size())));
        }
        painter.end();
        QString name = QStringLiteral("icons-");
        name += QLatin1String(schemeName(scheme));
        EXPECT_TRUE(sheet.save(renderPath(name)));
    }
}

} // namespace
