// A text is cut only when it truly does not fit: drawn whole in a room of whole pixels that the
// rounding of its fractional advance leaves a little short, cut once it is a bit wider than its room.

#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/tests/Support/DrawnTexts.h>
#include <TarvoZezuzoz/tests/Support/TextPrinting.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QtMath>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace fittedtexttest {
namespace {

struct Case {
    const char* name;
    std::function<std::unique_ptr<QWidget>(const QString& text)> make;
    // What the widget keeps beside its text's room.
    int sides;
};

std::unique_ptr<QWidget> elidedLabel(const QString& text)
{
    auto label = std::make_unique<ThemedLabel>(text, Theme::text, Theme::font(12.5, QFont::Medium));
    label->setElidedAtEnd(true);
    return label;
}

std::unique_ptr<QWidget> secondaryButton(const QString& text)
{
    return std::make_unique<SecondaryButton>(text);
}

// The room the rounding of `text`'s advance down to whole pixels gives.
int roundedDownRoom(const QWidget& widget, const QString& text)
{
    return qFloor(QFontMetricsF(widget.font()).horizontalAdvance(text));
}

QString drawnAt(QWidget& widget, int width)
{
    widget.resize(width, widget.sizeHint().height());
    return DrawnTexts::of(widget).join(QString());
}

TEST(FittedText, ATextIsCutOnlyWhenItTrulyDoesNotFit)
{
    const Case cases[] = {
        {"elided label", elidedLabel, 0},
        {"secondary button", secondaryButton, 2 * SecondaryButton::sidePadding},
    };
    const QStringList texts{QStringLiteral("Needs a hand"), QStringLiteral("Ready to merge"), QStringLiteral("Small"),
                            QStringLiteral("Extract auth middleware from route handlers")};
    for (const Case& each : cases)
        for (const QString& text : texts) {
            SCOPED_TRACE(testing::Message() << each.name << ": " << text.toStdString());
            const std::unique_ptr<QWidget> widget = each.make(text);
            const int width = roundedDownRoom(*widget, text) + each.sides;
            EXPECT_EQ(drawnAt(*widget, width), text) << "a text that fits its room is drawn whole";
            const QString wider = text + QStringLiteral("mm");
            const std::unique_ptr<QWidget> tooWide = each.make(wider);
            const QString drawn = drawnAt(*tooWide, width);
            EXPECT_TRUE(drawn.endsWith(QChar(0x2026))) << drawn.toStdString();
            EXPECT_LT(drawn.size(), wider.size());
        }
}

// The tooltip a person hovering over the label sees, none when it shows nothing.
QString hoverTip(QWidget& widget)
{
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return QStringLiteral("the previous tooltip stayed");
    QHelpEvent hover(QEvent::ToolTip, widget.rect().center(), widget.mapToGlobal(widget.rect().center()));
    QApplication::sendEvent(&widget, &hover);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST(FittedText, ACutLabelShowsItsWholeTextAsItsTooltip)
{
    struct TipCase {
        const char* name;
        QString text;
        int extraRoom;
        QString ownTip;
        QString expected;
    };
    const QString text = QStringLiteral("2 changes since you last looked");
    const TipCase cases[] = {
        {"fits its room", text, 0, {}, {}},
        {"cut", text, -30, {}, text},
        {"cut, with a tooltip of its own", text, -30, QStringLiteral("Since Monday"), QStringLiteral("Since Monday")},
    };
    for (const TipCase& each : cases) {
        SCOPED_TRACE(each.name);
        const std::unique_ptr<QWidget> label = elidedLabel(each.text);
        label->setToolTip(each.ownTip);
        label->resize(roundedDownRoom(*label, each.text) + each.extraRoom, label->sizeHint().height());
        label->show();
        EXPECT_EQ(hoverTip(*label), each.expected);
    }
}

} // namespace
} // namespace fittedtexttest
