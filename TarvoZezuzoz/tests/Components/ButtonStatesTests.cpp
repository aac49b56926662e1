// Buttons that cannot act now look it: drawn fainter than the same button enabled, in both schemes.
// The product mark keeps its rounded square with the corners its ratio gives.

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/TarvoMark.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QFont>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// How far the button's pixels stray from the background, summed over the button.
long long inkOf(const QImage& image)
{
    const QRgb background = image.pixel(0, 0);
    long long ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += std::abs(qGray(image.pixel(x, y)) - qGray(background));
    return ink;
}

TEST(ButtonStates, DisabledButtonsAreDrawnFainter)
{
    struct Row {
        const char* name;
        std::function<std::unique_ptr<QAbstractButton>()> make;
    };
    const Row rows[] = {
        {"primary", [] { return std::make_unique<PrimaryButton>(QStringLiteral("Continue"), std::nullopt); }},
        {"secondary", [] { return std::make_unique<SecondaryButton>(QStringLiteral("Cancel")); }},
        {"text", [] { return std::make_unique<TextButton>(QStringLiteral("Back to Workspace")); }},
    };
    for (const Row& row : rows)
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            SCOPED_TRACE(std::string(row.name) + " " + schemeName(scheme));
            // A margin of background around the button, to read the background from.
            QWidget holder;
            const std::unique_ptr<QAbstractButton> button = row.make();
            button->setParent(&holder);
            button->move(4, 4);
            button->resize(button->sizeHint());
            holder.resize(button->width() + 8, button->height() + 8);
            const long long enabled = inkOf(drawInScheme(holder, scheme));
            button->setEnabled(false);
            const long long disabled = inkOf(drawInScheme(holder, scheme));
            EXPECT_LT(disabled * 10, enabled * 7) << disabled << " against " << enabled;
        }
}

TEST(ButtonStates, TheMarkIsARoundedSquare)
{
    const QImage mark = TarvoMark::image(96);
    EXPECT_EQ(mark.size(), QSize(96, 96));
    EXPECT_EQ(qAlpha(mark.pixel(0, 0)), 0) << "the corner is cut away";
    EXPECT_EQ(qAlpha(mark.pixel(48, 48)), 255);
    EXPECT_EQ(qAlpha(mark.pixel(48, 1)), 255) << "the edges are straight between the corners";
    EXPECT_EQ(TarvoMark::image(48, 2.0).size(), QSize(96, 96)) << "drawn for the screen's pixel ratio";
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("tarvo-mark"), [] { return std::make_unique<TarvoMark>(96); }));
}

} // namespace

namespace secondarybuttonwidth {

// A compact button at the size it asks for shows its whole title: at the fractional font size the
// whole-pixel advance is short of the real one, which once cut "Update" to "Upda…".
TEST(ButtonStates, ACompactSecondaryButtonFitsItsWholeTitle)
{
    for (const QString& title : {QStringLiteral("Update"), QStringLiteral("Show Log"), QStringLiteral("Retry"),
                                 QStringLiteral("Later"), QStringLiteral("Copy the command")}) {
        SCOPED_TRACE(title.toStdString());
        SecondaryButton button(title);
        const int room = button.sizeHint().width() - 2 * SecondaryButton::sidePadding;
        EXPECT_EQ(button.fontMetrics().elidedText(title, Qt::ElideRight, room).toStdString(), title.toStdString());
    }
}

// A button keeps its title's measure between askings: each change of title, busy title or font
// measures again, so the size it asks for is always its title's.
TEST(ButtonStates, AButtonsSizeFollowsItsTitleAndFont)
{
    struct Row {
        const char* name;
        std::function<std::unique_ptr<QAbstractButton>()> make;
        std::function<void(QAbstractButton&)> lengthen;
    };
    const Row rows[] = {
        {"primary", [] { return std::make_unique<PrimaryButton>(QStringLiteral("Merge"), std::nullopt); },
         [](QAbstractButton& button) { button.setText(QStringLiteral("Merge and close the task")); }},
        {"primary busy", [] {
             auto button = std::make_unique<PrimaryButton>(QStringLiteral("Merge"), std::nullopt);
             button->setBusy(true);
             return button;
         },
         [](QAbstractButton& button) { static_cast<PrimaryButton&>(button).setBusyTitle(QStringLiteral("Merging the branch…")); }},
        {"secondary", [] { return std::make_unique<SecondaryButton>(QStringLiteral("Later")); },
         [](QAbstractButton& button) { button.setText(QStringLiteral("Remind me tomorrow")); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<QAbstractButton> button = row.make();
        const int first = button->sizeHint().width();
        EXPECT_EQ(button->sizeHint().width(), first);
        row.lengthen(*button);
        const int longer = button->sizeHint().width();
        EXPECT_GT(longer, first) << "the new title's width";
        QFont larger = button->font();
        larger.setPixelSize(larger.pixelSize() > 0 ? larger.pixelSize() * 2 : 26);
        button->setFont(larger);
        EXPECT_GT(button->sizeHint().width(), longer) << "the larger font's width";
    }
}

} // namespace secondarybuttonwidth
