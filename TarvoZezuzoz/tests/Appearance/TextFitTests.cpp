// Every text a screen shows fits, at the window's default size and at its minimum size, the minimum
// in both schemes: a label, button, chip, pill or list row cuts its text only with an ellipsis, with
// the whole text in its tooltip, and only when its row has no room left to give it; an empty field
// shows its placeholder whole; no text runs past its widget's edge, under its clip or out of what
// its ancestors show (a parent that cannot scroll that way cuts it as surely as its own edge); a
// popover stays inside the window. A failure names the screen, the widget and the text.

#include <TarvoZezuzoz/Models/Palette/PaletteItem.h>
#include <TarvoZezuzoz/tests/Appearance/AppearanceFixture.h>
#include <TarvoZezuzoz/tests/Appearance/TextCuts.h>
#include <TarvoZezuzoz/tests/Appearance/WidgetPaths.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QToolTip>

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

namespace appearancetest {
namespace {

struct FitCase {
    const Screen* screen;
    bool minimum;
    Appearance appearance;
};

std::vector<FitCase> fitCases()
{
    std::vector<FitCase> cases;
    for (const Screen& screen : screens()) {
        cases.push_back({&screen, false, Appearance::light});
        cases.push_back({&screen, true, Appearance::light});
        cases.push_back({&screen, true, Appearance::dark});
    }
    return cases;
}

// The scroll area `widget` is the port of, if any.
const QAbstractScrollArea* scrolledBy(const QWidget& widget)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget.parentWidget());
    return area && area->viewport() == &widget ? area : nullptr;
}

// Whether a person can bring what lies past the port's edge into view that way: by its scroll bar,
// or because the view scrolls there itself (a timeline kept at today), its bar hidden.
bool scrolls(const QAbstractScrollArea& area, Qt::Orientation direction)
{
    const bool across = direction == Qt::Horizontal;
    const Qt::ScrollBarPolicy policy = across ? area.horizontalScrollBarPolicy() : area.verticalScrollBarPolicy();
    const QScrollBar* bar = across ? area.horizontalScrollBar() : area.verticalScrollBar();
    return policy != Qt::ScrollBarAlwaysOff || bar->value() != bar->minimum();
}

// The part of `shown` (in `widget`'s coordinates) that its ancestors up to `top` let show: each
// ancestor clips to its own rectangle, except in a direction a scrolled port between them can
// scroll, where a person brings the text into view.
QRectF shownThroughAncestors(const QWidget& widget, QRectF shown, const QWidget& top)
{
    bool freeAcross = false;
    bool freeDown = false;
    const QWidget* child = &widget;
    while (child != &top && !child->isWindow()) {
        const QWidget* parent = child->parentWidget();
        if (!parent)
            break;
        shown.translate(child->pos());
        if (const QAbstractScrollArea* area = scrolledBy(*parent)) {
            freeAcross = freeAcross || scrolls(*area, Qt::Horizontal);
            freeDown = freeDown || scrolls(*area, Qt::Vertical);
        }
        const QRectF room = parent->rect();
        if (!freeAcross) {
            shown.setLeft(std::max(shown.left(), room.left()));
            shown.setRight(std::min(shown.right(), room.right()));
        }
        if (!freeDown) {
            shown.setTop(std::max(shown.top(), room.top()));
            shown.setBottom(std::min(shown.bottom(), room.bottom()));
        }
        if (shown.width() <= 0 || shown.height() <= 0)
            return {};
        child = parent;
    }
    shown.translate(-widget.mapTo(child, QPoint(0, 0)));
    return shown;
}

// Widgets whose text scrolls inside them: a field, a scrolled view's port.
bool scrollsItsText(const QWidget& widget)
{
    if (qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QAbstractSpinBox*>(&widget) ||
        qobject_cast<const QAbstractScrollArea*>(&widget))
        return true;
    return scrolledBy(widget) != nullptr;
}

// The text the widget stands for, whole: a label's or button's own, else its tooltip.
QString wholeText(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget); label && label->textFormat() != Qt::RichText)
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text();
    return widget.toolTip();
}

// The width left unused in the widget's row of its parent: room its layout could have given it.
qreal roomBeside(const QWidget& widget)
{
    const QWidget* parent = widget.parentWidget();
    if (!parent || !parent->layout())
        return 0;
    const QRect row = widget.geometry();
    int used = 0;
    int count = 0;
    for (const QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!sibling->isVisibleTo(parent) || sibling->isWindow())
            continue;
        const QRect at = sibling->geometry();
        if (at.bottom() < row.top() || at.top() > row.bottom())
            continue;
        used += at.width();
        ++count;
    }
    const int spacing = std::max(0, parent->layout()->spacing());
    const QMargins margins = parent->layout()->contentsMargins();
    return parent->contentsRect().width() - margins.left() - margins.right() - used - spacing * std::max(0, count - 1);
}

// What a person sees when resting the pointer on the widget's text at `at`: the tooltip it shows,
// if any.
QString tooltipShown(QWidget& widget, QPoint at)
{
    QHelpEvent event(QEvent::ToolTip, at, widget.mapToGlobal(at));
    QCoreApplication::sendEvent(&widget, &event);
    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return shown.isEmpty() ? widget.toolTip() : shown;
}

// What is wrong with the texts `widget` draws itself; empty when they fit.
QStringList cutsOf(QWidget& widget, const QWidget& top, bool minimum)
{
    QStringList problems;
    const QString whole = wholeText(widget);
    for (DrawnRun run : ownTextRunsOf(widget)) {
        run.shown = shownThroughAncestors(widget, run.shown, top);
        const QString where = widgetPath(widget) + QStringLiteral(": \"") + run.text + QStringLiteral("\" ");
        if (cut(run)) {
            problems.append(where + QStringLiteral("shows %1 of %2 by %3 px and no ellipsis")
                                        .arg(run.shown.width())
                                        .arg(run.box.width())
                                        .arg(run.box.height()));
            continue;
        }
        // A text of its own that ends in an ellipsis ("Settings…") is whole.
        if (!elided(run) || whole.contains(run.text))
            continue;
        const QString prefix = run.text.section(QChar(0x2026), 0, 0).trimmed();
        const QString tip = tooltipShown(widget, run.shown.center().toPoint());
        if (!tip.contains(prefix)) {
            problems.append(where + QStringLiteral("is cut without the whole text in its tooltip"));
            continue;
        }
        if (minimum)
            continue;
        const QString full = whole.contains(prefix) ? whole : tip;
        const qreal missing = QFontMetricsF(run.font).horizontalAdvance(full) - run.box.width();
        if (missing > 0 && roomBeside(widget) >= missing)
            problems.append(where + QStringLiteral("is cut though its row has %1 px free for the %2 px it lacks").arg(roomBeside(widget)).arg(missing));
    }
    return problems;
}

// The texts rows show that end in an ellipsis of their own: the palette's commands that open more.
const QSet<QString>& rowTextsEndingInAnEllipsis()
{
    static const QSet<QString> texts = [] {
        QSet<QString> made;
        for (const PaletteAction action : allPaletteActions())
            made.insert(QString::fromUtf8(title(action).data(), qsizetype(title(action).size())));
        return made;
    }();
    return texts;
}

// The rows an item view paints cut their texts only with the whole text in the tooltip its rows
// give there; a row scrolled half out of view is not cut.
QStringList rowCutsOf(QWidget& port)
{
    QStringList problems;
    for (const DrawnRun& run : ownTextRunsOf(port)) {
        if (!elided(run) || run.shown.isEmpty() || rowTextsEndingInAnEllipsis().contains(run.text))
            continue;
        const QString prefix = run.text.section(QChar(0x2026), 0, 0).trimmed();
        if (!tooltipShown(port, run.shown.center().toPoint()).contains(prefix))
            problems.append(widgetPath(port) + QStringLiteral(": row text \"") + run.text + QStringLiteral("\" is cut without the whole text in its tooltip"));
    }
    return problems;
}

// An empty field shows its placeholder, which says what goes there, whole: the field's text scrolls,
// its placeholder does not.
QStringList placeholderCutsOf(QLineEdit& field)
{
    QStringList problems;
    if (!field.text().isEmpty() || field.placeholderText().isEmpty())
        return problems;
    for (const DrawnRun& run : ownTextRunsOf(field))
        if (run.text != field.placeholderText() && field.placeholderText().startsWith(run.text.section(QChar(0x2026), 0, 0)))
            problems.append(widgetPath(field) + QStringLiteral(": placeholder \"") + field.placeholderText() + QStringLiteral("\" shows as \"") +
                            run.text + QStringLiteral("\""));
    return problems;
}

QStringList cutsUnder(QWidget& top, bool minimum)
{
    QStringList problems;
    QList<QWidget*> widgets = top.findChildren<QWidget*>();
    widgets.prepend(&top);
    for (QWidget* widget : widgets) {
        if (!widget->isVisible() || widget->size().isEmpty())
            continue;
        if (const QAbstractScrollArea* area = scrolledBy(*widget); area && qobject_cast<const QAbstractItemView*>(area)) {
            problems += rowCutsOf(*widget);
            continue;
        }
        if (auto* field = qobject_cast<QLineEdit*>(widget))
            problems += placeholderCutsOf(*field);
        if (scrollsItsText(*widget))
            continue;
        if (widget != &top && widget->isWindow())
            continue;
        problems += cutsOf(*widget, top, minimum);
    }
    return problems;
}

// Screens whose texts are still cut, left out until they are mended; none now.
const std::set<std::string> stillCuttingTexts{};

class TextFit : public AppearanceFixture, public ::testing::WithParamInterface<FitCase> {};

TEST_P(TextFit, EveryTextShowsWholeOrCutWithAnEllipsis)
{
    const FitCase& row = GetParam();
    if (stillCuttingTexts.contains(row.screen->name))
        GTEST_SKIP() << row.screen->name << " still cuts texts";
    const QSize size = row.minimum ? QSize(MainWindow::minimumWidth, MainWindow::minimumHeight) : QSize(1600, 1000);
    openApp(row.appearance, size);
    QWidget* shown = row.screen->open(*this);
    ASSERT_TRUE(shown) << row.screen->name << " did not open";
    if (row.minimum && shown != &window() && shown->isWindow() && !(shown->windowFlags() & Qt::Popup))
        shown->resize(shown->minimumSize().expandedTo(shown->minimumSizeHint()));
    const QImage picture = stillPicture(*shown);
    ASSERT_FALSE(picture.isNull()) << row.screen->name << " never held still";
    const QString scheme = row.appearance == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light");
    picture.save(renderPath(
        QStringLiteral("texts-%1-%2-%3").arg(QString::fromStdString(testName(*row.screen)), row.minimum ? "minimum" : "default", scheme)));

    const QStringList problems = cutsUnder(*shown, row.minimum);
    EXPECT_TRUE(problems.isEmpty()) << row.screen->name << " at " << size.width() << "x" << size.height() << " " << scheme.toStdString()
                                    << ":\n  "
                                    << problems.join(QStringLiteral("\n  ")).toStdString();
    if ((shown->windowFlags() & Qt::Popup) == Qt::Popup) {
        const QRect inWindow = window().geometry();
        const QRect at = shown->geometry();
        EXPECT_TRUE(inWindow.contains(at)) << row.screen->name << " at " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height()
                                           << " leaves the window at " << inWindow.x() << "," << inWindow.y() << " " << inWindow.width() << "x"
                                           << inWindow.height();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, TextFit, ::testing::ValuesIn(fitCases()),
                         [](const ::testing::TestParamInfo<FitCase>& info) {
                             return testName(*info.param.screen) + (info.param.minimum ? "AtMinimum" : "AtDefault") +
                                    (info.param.appearance == Appearance::dark ? "Dark" : "Light");
                         });

} // namespace
} // namespace appearancetest
