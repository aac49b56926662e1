// The cards beside a task's page (its decision cards and its info cards) for every sample task, at
// the window's default and minimum sizes, in both schemes: no two things a card shows are drawn over
// each other, a wrapped text gets the lines it asks for, and no text is cut but with an ellipsis.
// Each task's cards are rendered for a person to look at.

#include <TarvoZezuzoz/tests/Appearance/AppearanceFixture.h>
#include <TarvoZezuzoz/tests/Appearance/TextCuts.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Shell/MainWindow.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskDecisionCards.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskInfoCards.h>

#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace appearancetest {
namespace {

struct SideCase {
    const char* name;
    QSize window;
    Appearance appearance;
};

class SideCardRows : public AppearanceFixture, public ::testing::WithParamInterface<SideCase> {
protected:
    void landed();
};

// Whether `layout`, or a layout inside it, places `widget`.
bool places(const QLayout& layout, const QWidget& widget)
{
    for (int index = 0; index < layout.count(); ++index) {
        QLayoutItem* item = layout.itemAt(index);
        if (item->widget() == &widget || (item->layout() && places(*item->layout(), widget)))
            return true;
    }
    return false;
}

// A child its parent's layout places: one placed by hand (a badge on an avatar) is part of its
// parent's picture.
bool laidOut(const QWidget& child)
{
    const QWidget* parent = child.parentWidget();
    return parent && parent->layout() && places(*parent->layout(), child);
}

// What a person can tell apart in a card: the shown widgets its layouts place that place nothing
// shown inside them, in the card's coordinates.
struct Shown {
    const QWidget* widget;
    QRect area;
};

bool shownIn(const QWidget& widget, const QWidget& card)
{
    return widget.isVisibleTo(&card) && !widget.isWindow() && !widget.size().isEmpty();
}

std::vector<Shown> shownLeaves(const QWidget& card)
{
    std::vector<Shown> leaves;
    for (const QWidget* widget : card.findChildren<QWidget*>()) {
        if (!shownIn(*widget, card))
            continue;
        bool handPlaced = false;
        for (const QWidget* up = widget; up != &card && !handPlaced; up = up->parentWidget())
            handPlaced = !laidOut(*up);
        if (handPlaced)
            continue;
        const QList<QWidget*> children = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        const bool placesShown = std::ranges::any_of(children, [&](const QWidget* child) { return shownIn(*child, card) && laidOut(*child); });
        if (!placesShown)
            leaves.push_back({widget, QRect(widget->mapTo(&card, QPoint(0, 0)), widget->size())});
    }
    return leaves;
}

std::string describe(const QWidget& widget)
{
    std::string text = widget.metaObject()->className();
    if (!widget.objectName().isEmpty())
        text += " " + widget.objectName().toStdString();
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        text += " \"" + label->text().toStdString() + "\"";
    return text;
}

// Two shown parts of the card that share more than a hairline's worth of room.
void expectNoOverlap(const QWidget& card)
{
    const std::vector<Shown> leaves = shownLeaves(card);
    for (std::size_t first = 0; first < leaves.size(); ++first)
        for (std::size_t second = first + 1; second < leaves.size(); ++second) {
            const QRect shared = leaves[first].area.intersected(leaves[second].area);
            EXPECT_FALSE(shared.width() > 1 && shared.height() > 1)
                << card.objectName().toStdString() << ": " << describe(*leaves[first].widget) << " and "
                << describe(*leaves[second].widget) << " are drawn over each other";
        }
}

// A wrapped text is as tall as its lines at its width, and every text a card draws shows whole or
// ends with an ellipsis: none is cut by its widget's edge.
void expectWholeTexts(QWidget& card)
{
    for (const QLabel* label : card.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&card) || !label->wordWrap())
            continue;
        const int needed = label->heightForWidth(label->width());
        EXPECT_GE(label->height(), needed) << card.objectName().toStdString() << ": " << describe(*label) << " is cut to "
                                           << label->height() << " of its " << needed;
    }
    for (QWidget* widget : card.findChildren<QWidget*>()) {
        if (!shownIn(*widget, card))
            continue;
        for (const DrawnRun& run : ownTextRunsOf(*widget))
            EXPECT_TRUE(!cut(run) || elided(run)) << card.objectName().toStdString() << ": " << describe(*widget) << " draws \""
                                                  << run.text.toStdString() << "\" cut short";
    }
}

// The page's cards beside or below its main column, in the order they stand.
std::vector<QWidget*> sideCards(const QWidget& window)
{
    std::vector<QWidget*> cards;
    for (const QWidget* column : {static_cast<const QWidget*>(window.findChild<TaskDecisionCards*>()),
                                  static_cast<const QWidget*>(window.findChild<TaskInfoCards*>())}) {
        if (!column)
            continue;
        for (QWidget* card : column->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (card->objectName().startsWith(QLatin1String("card.")) && card->isVisibleTo(column))
                cards.push_back(card);
    }
    std::ranges::sort(cards, {}, [&](const QWidget* card) { return card->mapTo(&window, QPoint(0, 0)).y(); });
    return cards;
}

// The cards one below the other, as a person scrolls past them.
QImage cardsPicture(const std::vector<QWidget*>& cards, const QColor& background)
{
    constexpr int gap = 14;
    int width = 0;
    int height = 0;
    for (const QWidget* card : cards) {
        width = std::max(width, card->width());
        height += card->height() + gap;
    }
    QImage picture(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    picture.fill(background);
    QPainter painter(&picture);
    int top = 0;
    for (QWidget* card : cards) {
        painter.drawPixmap(0, top, card->grab());
        top += card->height() + gap;
    }
    return picture;
}

void expectCardsWhole(const QWidget& window)
{
    for (QWidget* card : sideCards(window)) {
        expectNoOverlap(*card);
        expectWholeTexts(*card);
    }
}

// What the cards of a task grow and shrink with: its checks, its tickets, what it builds on.
void withoutGrowingParts(ZezuzozTask& task)
{
    if (task.pr)
        task.pr->checks.clear();
    task.tickets.clear();
    task.after.clear();
}

// Lets the window's late layouts and repaints land. A page whose agent is at work animates and may
// never hold still, slowed down as under the sanitizers; its layouts have landed by then all the same.
void SideCardRows::landed()
{
    (void)stillPicture(window());
}

// Each task's cards as its page opens, and again after what they show went and came back, so that
// every card has grown while shown.
TEST_P(SideCardRows, NoTwoThingsOfACardAreDrawnOverEachOther)
{
    const SideCase& row = GetParam();
    openApp(row.appearance, row.window);
    state().navigation().setTaskOpening(Navigation::TaskOpening::fullView);
    const std::vector<ZezuzozTask> tasks = state().taskSource().tasks();
    ASSERT_FALSE(tasks.empty());
    const Scheme scheme = row.appearance == Appearance::dark ? Scheme::dark : Scheme::light;
    for (const ZezuzozTask& task : tasks) {
        SCOPED_TRACE(task.id);
        state().openTask(task.id);
        landed();
        expectCardsWhole(window());
        state().demo().update(task.id, withoutGrowingParts);
        landed();
        state().demo().update(task.id, [&task](ZezuzozTask& shown) { shown = task; });
        landed();
        SCOPED_TRACE("after its cards grew again");
        expectCardsWhole(window());
        const QString name = QStringLiteral("side-cards-%1-%2").arg(QString::fromStdString(task.id), QLatin1String(row.name));
        EXPECT_TRUE(cardsPicture(sideCards(window()), Theme::editorBG.in(scheme)).save(renderPath(name)));
        state().closeFocus();
        settleApp();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SideCardRows,
                         ::testing::Values(SideCase{"default-light", {1600, 1000}, Appearance::light},
                                           SideCase{"default-dark", {1600, 1000}, Appearance::dark},
                                           SideCase{"minimum-light", {MainWindow::minimumWidth, MainWindow::minimumHeight}, Appearance::light},
                                           SideCase{"minimum-dark", {MainWindow::minimumWidth, MainWindow::minimumHeight}, Appearance::dark}),
                         [](const ::testing::TestParamInfo<SideCase>& info) {
                             std::string name = info.param.name;
                             std::ranges::replace(name, '-', '_');
                             return name;
                         });

} // namespace
} // namespace appearancetest
