// The prompt card on its own: its title and buttons, the keys that answer, the states that stop
// answers, and the scripted demo's answers.

#include "NativeFixture.h"

#include <QImage>
#include <QWindow>

#include <cstdlib>
#include <TarvoZezuzoz/State/ScriptPlayer.h>

namespace nativeviewtest {
namespace {

class NativePromptCardTest : public NativeFixture {
protected:
    std::unique_ptr<NativePromptCard> card(Wire::SessionEventPrompt asked, std::optional<std::string> answering = std::nullopt,
                                           bool readOnly = false)
    {
        auto made = std::make_unique<NativePromptCard>(
            std::move(asked), std::move(answering), readOnly, [this](const std::string& key) { sentKeys.push_back(key); }, &state());
        made->resize(560, 100);
        made->show();
        made->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(made.get(), 20000));
        return made;
    }

    static std::vector<std::string> labels(const NativePromptCard& shown)
    {
        std::vector<std::string> texts;
        for (const QAbstractButton* button : shown.buttons())
            texts.push_back(button->text().toStdString());
        return texts;
    }

    std::vector<std::string> sentKeys;
};

Wire::SessionEventPrompt asking(std::vector<Wire::PromptOption> options, Wire::PromptKind kind = Wire::PromptKind::permission)
{
    Wire::SessionEventPrompt asked = promptPayload("p1", 1, "Allow Bash to run make?");
    asked.kind = std::move(kind);
    asked.options = std::move(options);
    return asked;
}

TEST_F(NativePromptCardTest, TitleAndButtons)
{
    const auto shown = card(asking({option("1", "Yes", Wire::PromptChoice::yes), option("2", "No", Wire::PromptChoice::no),
                                    option("3", "Always", Wire::PromptChoice::other("always"))}));
    EXPECT_EQ(shown->findChild<ThemedLabel*>(QStringLiteral("promptText"))->text(), QStringLiteral("Allow Bash to run make?"));
    EXPECT_EQ(labels(*shown), (std::vector<std::string>{"Yes", "No", "Always"}));
    EXPECT_TRUE(shown->answersEnabled());
    click(shown->buttons()[2]);
    EXPECT_EQ(sentKeys, std::vector<std::string>{"3"});

    const auto empty = card(asking({}, Wire::PromptKind::other("survey")));
    EXPECT_TRUE(empty->buttons().empty());
    EXPECT_EQ(empty->findChild<ThemedLabel*>(QStringLiteral("promptText"))->text(), QStringLiteral("Allow Bash to run make?"));
}

// Return picks the "yes", Escape the "no" or the menu's Escape; other keys and other letter cases
// pick nothing.
TEST_F(NativePromptCardTest, KeysAnswer)
{
    struct Case {
        std::string name;
        std::vector<Wire::PromptOption> options;
        Qt::Key key;
        std::vector<std::string> sent;
    };
    const std::vector<Case> cases{
        {"Return picks yes", {option("1", "Yes", Wire::PromptChoice::yes), option("2", "No", Wire::PromptChoice::no)}, Qt::Key_Return, {"1"}},
        {"Escape picks no", {option("1", "Yes", Wire::PromptChoice::yes), option("2", "No", Wire::PromptChoice::no)}, Qt::Key_Escape, {"2"}},
        {"Escape picks the menu's way out", {option("1", "Go on"), option("Escape", "Stop")}, Qt::Key_Escape, {"Escape"}},
        {"escape in other letters is no way out", {option("1", "Go on"), option("escape", "Stop")}, Qt::Key_Escape, {}},
        {"an unknown choice has no key", {option("1", "Always", Wire::PromptChoice::other("always"))}, Qt::Key_Return, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sentKeys.clear();
        const auto shown = card(asking(c.options));
        QTest::keyClick(shown->windowHandle(), c.key);
        QCoreApplication::processEvents();
        EXPECT_EQ(sentKeys, c.sent);
    }
}

TEST_F(NativePromptCardTest, AnswersWaitWhileOneIsOnItsWayOrWhenOnlyWatching)
{
    const std::vector<Wire::PromptOption> options{option("1", "Yes", Wire::PromptChoice::yes), option("2", "No", Wire::PromptChoice::no)};
    struct Case {
        std::string name;
        std::optional<std::string> answering;
        bool readOnly;
        std::size_t spinners;
    };
    const std::vector<Case> cases{{"an answer on its way", "2", false, 1}, {"read-only", std::nullopt, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sentKeys.clear();
        const auto shown = card(asking(options), c.answering, c.readOnly);
        EXPECT_FALSE(shown->answersEnabled());
        for (QAbstractButton* button : shown->buttons())
            EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(shown->findChildren<QWidget*>(QStringLiteral("promptSpinner")).size(), c.spinners);
        if (c.spinners)
            EXPECT_TRUE(shown->buttons()[1]->findChild<QWidget*>(QStringLiteral("promptSpinner")));
        click(shown->buttons()[0]);
        QTest::keyClick(shown->windowHandle(), Qt::Key_Return);
        QTest::keyClick(shown->windowHandle(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_TRUE(sentKeys.empty());
    }
}

// The scripted demo answers even a read-only card, but never over an answer on its way.
TEST_F(NativePromptCardTest, ScriptedAnswers)
{
    const std::vector<Wire::PromptOption> options{option("1", "Yes", Wire::PromptChoice::yes), option("2", "No", Wire::PromptChoice::no)};
    const auto watching = card(asking(options), std::nullopt, true);
    for (const QVariant& ignored : {words({"key"}), words({"type", "2"}), QVariant(QStringLiteral("key")), QVariant(QVariantList{2})})
        state().script().post("NativeSessionView.demo", ignored);
    EXPECT_TRUE(sentKeys.empty());
    state().script().post("NativeSessionView.demo", words({"key", "2"}));
    EXPECT_EQ(sentKeys, std::vector<std::string>{"2"});
    watching->hide();

    sentKeys.clear();
    const auto sending = card(asking(options), "1");
    state().script().post("NativeSessionView.demo", words({"key", "2"}));
    EXPECT_TRUE(sentKeys.empty());
}

int colourDistance(const QColor& one, const QColor& other)
{
    return std::abs(one.red() - other.red()) + std::abs(one.green() - other.green()) + std::abs(one.blue() - other.blue());
}

// The ink of a button's label as drawn: of the pixels inside the button, the one furthest from the
// button's own fill.
QColor labelInk(const QImage& drawn, const QAbstractButton& button)
{
    const double ratio = drawn.devicePixelRatio();
    const QRect inside(QPointF(button.mapTo(button.window(), QPoint(0, 0))).toPoint() * ratio, button.size() * ratio);
    const QColor fill = drawn.pixelColor(inside.left() + int(4 * ratio), inside.center().y());
    QColor ink = fill;
    for (int y = inside.top() + int(4 * ratio); y < inside.bottom() - int(4 * ratio); ++y)
        for (int x = inside.left() + int(4 * ratio); x < inside.right() - int(4 * ratio); ++x)
            if (colourDistance(drawn.pixelColor(x, y), fill) > colourDistance(ink, fill))
                ink = drawn.pixelColor(x, y);
    return ink;
}

// Each label takes its option's ink: on-accent white on the filled "yes", the cancel red for "no",
// the backlog colour for an option the card does not know; in both schemes.
TEST_F(NativePromptCardTest, EachLabelTakesItsOptionsInk)
{
    const auto shown = card(asking({option("1", "Yes", Wire::PromptChoice::yes), option("2", "No", Wire::PromptChoice::no),
                                    option("3", "Always", Wire::PromptChoice::other("always"))}));
    const ThemeColor inks[] = {Theme::onAccent, Theme::State::cancelled, Theme::State::backlog};
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        const QImage drawn = drawInScheme(*shown, scheme).convertToFormat(QImage::Format_RGB32);
        for (std::size_t index = 0; index < shown->buttons().size(); ++index) {
            // A small label's strokes blend with the fill: its ink is judged by the colour it is nearer.
            const QColor seen = labelInk(drawn, *shown->buttons()[index]);
            EXPECT_LT(colourDistance(seen, inks[index].in(scheme)), colourDistance(seen, Theme::text.in(scheme)))
                << shown->buttons()[index]->text().toStdString() << ' ' << schemeName(scheme) << ": " << seen.name().toStdString()
                << " for " << inks[index].in(scheme).name().toStdString();
        }
    }
}

TEST_F(NativePromptCardTest, Renders)
{
    for (const auto& [name, answering] : std::vector<std::pair<QString, std::optional<std::string>>>{
             {QStringLiteral("native-prompt"), std::nullopt}, {QStringLiteral("native-prompt-answering"), "1"}}) {
        EXPECT_TRUE(renderBothSchemes(name, [this, answering = answering] {
            auto made = std::make_unique<NativePromptCard>(
                asking({option("1", "Yes", Wire::PromptChoice::yes), option("2", "No, and tell Claude what to do differently", Wire::PromptChoice::no),
                        option("3", "Yes, and don't ask again for make", Wire::PromptChoice::other("always"))}),
                answering, false, [](const std::string&) {}, &state());
            made->resize(640, made->sizeHint().height());
            return made;
        }));
    }
}

} // namespace
} // namespace nativeviewtest
