#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace SymbolLiterals;

struct EmptyRow {
    const char* name;
    bool action;
    bool actionIcon;
    bool secondary;
    bool secondaryIcon;
};

void PrintTo(const EmptyRow& row, std::ostream* out)
{
    *out << row.name;
}

EmptyState stateFor(const EmptyRow& row, int& primaryRuns, int& secondaryRuns)
{
    EmptyState state{QStringLiteral("No tasks yet"), "tray"_symbol, QStringLiteral("Tasks you write show up here.")};
    if (row.action)
        state.action = EmptyState::Action{QStringLiteral("New Task"),
            row.actionIcon ? std::optional<Symbol>("plus"_symbol) : std::nullopt, [&primaryRuns] { ++primaryRuns; }};
    if (row.secondary)
        state.secondary = EmptyState::Action{QStringLiteral("Learn more"),
            row.secondaryIcon ? std::optional<Symbol>("info.circle"_symbol) : std::nullopt,
            [&secondaryRuns] { ++secondaryRuns; }};
    return state;
}

class EmptyStateButtons : public ::testing::TestWithParam<EmptyRow> {};

TEST_P(EmptyStateButtons, ShowsTheButtonsItHasAndRunsTheirActions)
{
    const EmptyRow& row = GetParam();
    int primaryRuns = 0;
    int secondaryRuns = 0;
    EmptyStateView view(stateFor(row, primaryRuns, secondaryRuns));
    view.resize(600, 400);
    view.show();

    auto* primary = view.findChild<PrimaryButton*>(QStringLiteral("primary"));
    auto* secondary = view.findChild<TextButton*>(QStringLiteral("secondary"));
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("actions")) != nullptr, row.action || row.secondary);
    ASSERT_EQ(primary != nullptr, row.action);
    ASSERT_EQ(secondary != nullptr, row.secondary);
    if (primary) {
        EXPECT_EQ(primary->height(), 28);
        EXPECT_EQ(primary->icon().has_value(), row.actionIcon);
        QTest::mouseClick(primary, Qt::LeftButton);
        EXPECT_EQ(primaryRuns, 1);
    }
    if (secondary) {
        // A text button draws its title only, whatever icon its action carries.
        EXPECT_EQ(secondary->text(), QStringLiteral("Learn more"));
        QTest::mouseClick(secondary, Qt::LeftButton);
        EXPECT_EQ(secondaryRuns, 1);
    }
    EXPECT_EQ(view.findChild<SymbolView*>(QStringLiteral("symbol"))->symbol(), "tray"_symbol);
    EXPECT_EQ(view.findChild<ThemedLabel*>(QStringLiteral("title"))->text(), QStringLiteral("No tasks yet"));
}

INSTANTIATE_TEST_SUITE_P(Rows, EmptyStateButtons,
    ::testing::Values(EmptyRow{"none", false, false, false, false}, EmptyRow{"primary with icon", true, true, false, false},
        EmptyRow{"primary without icon", true, false, false, false},
        EmptyRow{"only secondary", false, false, true, false},
        EmptyRow{"secondary with an icon", false, false, true, true}, EmptyRow{"both", true, true, true, false}));

TEST(EmptyState, ItsTextFollowsASchemeChangedWhileItIsShown)
{
    QWidget window;
    window.setPalette(Theme::palette(Scheme::light));
    auto* view = new EmptyStateView(EmptyState{QStringLiteral("Nothing here"), "tray"_symbol, QStringLiteral("Yet.")}, &window);
    window.show();
    auto* title = view->findChild<ThemedLabel*>(QStringLiteral("title"));
    auto* detail = view->findChild<ThemedLabel*>(QStringLiteral("detail"));
    EXPECT_EQ(title->palette().color(QPalette::WindowText), Theme::text.in(Scheme::light));
    window.setPalette(Theme::palette(Scheme::dark));
    EXPECT_EQ(title->palette().color(QPalette::WindowText), Theme::text.in(Scheme::dark));
    EXPECT_EQ(detail->palette().color(QPalette::WindowText), Theme::textMuted.in(Scheme::dark));
    EXPECT_EQ(schemeOf(*title), Scheme::dark);
}

TEST(EmptyState, WithoutDetailThereIsNoDescription)
{
    EmptyStateView view(EmptyState{QStringLiteral("Nothing here"), "tray"_symbol});
    EXPECT_EQ(view.findChild<ThemedLabel*>(QStringLiteral("detail")), nullptr);
}

TEST(EmptyState, ALongDetailWrapsWithinItsWidthOnAWideScreen)
{
    QString detail;
    for (int sentence = 0; sentence < 8; ++sentence)
        detail += QStringLiteral("Everything the factory sends about this goal shows up here as it arrives. ");
    EmptyStateView view(EmptyState{QStringLiteral("Waiting"), "hammer"_symbol, detail});
    view.resize(1400, 700);
    view.show();
    auto* label = view.findChild<ThemedLabel*>(QStringLiteral("detail"));
    ASSERT_NE(label, nullptr);
    EXPECT_LE(label->width(), EmptyStateView::detailMaximumWidth);
    EXPECT_GT(label->height(), 2 * label->fontMetrics().height());
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("empty-state-long-detail"), [&detail] {
        auto widget = std::make_unique<EmptyStateView>(EmptyState{QStringLiteral("Waiting"), "hammer"_symbol, detail});
        widget->resize(900, 420);
        return widget;
    }));
}

TEST(EmptyState, Renders)
{
    int runs = 0;
    for (const EmptyRow& row : {EmptyRow{"none", false, false, false, false}, EmptyRow{"both", true, true, true, false}}) {
        QString name = QStringLiteral("empty-state-");
        name += QLatin1String(row.name);
        EXPECT_TRUE(renderBothSchemes(name, [&] {
            auto widget = std::make_unique<EmptyStateView>(stateFor(row, runs, runs));
            widget->resize(640, 360);
            return widget;
        }));
    }
}

} // namespace

namespace {

// A title longer than its column has room for wraps inside it, every word on screen.
TEST(EmptyStateLayout, ALongTitleWrapsInsideANarrowColumn)
{
    QWidget column;
    column.setFixedWidth(260);
    auto* layout = new QVBoxLayout(&column);
    auto* view = new EmptyStateView(
        EmptyState{QStringLiteral("Nothing is waiting for you in this goal today, so take a break"), "tray"_symbol, std::nullopt,
                   std::nullopt, std::nullopt},
        &column);
    layout->addWidget(view, 0, Qt::AlignHCenter);
    column.resize(260, 400);
    column.show();
    QCoreApplication::processEvents();
    auto* title = view->findChild<ThemedLabel*>(QStringLiteral("title"));
    ASSERT_NE(title, nullptr);
    const QRect shown(title->mapTo(&column, QPoint(0, 0)), title->size());
    EXPECT_GE(shown.left(), 0) << "cut off at the start";
    EXPECT_LE(shown.right(), column.width() - 1) << "cut off at the end";
    EXPECT_TRUE(title->wordWrap());
    EXPECT_GE(title->height(), title->heightForWidth(title->width())) << "every line shows";
    EXPECT_GT(title->height(), title->fontMetrics().height()) << "more than one line";
    EXPECT_TRUE(drawInScheme(column, Scheme::light).save(renderPath(QStringLiteral("empty-state-long-title-light"))));
}

} // namespace
