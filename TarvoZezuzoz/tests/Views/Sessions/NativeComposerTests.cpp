// The message box on its own: typing, the picker and its keys, what a submit hands on, the text
// kept when nothing was handed on, and the scripted demo's steps.

#include "NativeFixture.h"
#include <TarvoZezuzoz/State/ScriptPlayer.h>

namespace nativeviewtest {
namespace {

std::string describe(const Wire::SessionInput& input)
{
    if (const auto* text = input.get<Wire::SessionInputText>())
        return "text:" + text->text;
    if (const auto* slash = input.get<Wire::SessionInputSlash>())
        return "slash:" + slash->command;
    return "other";
}

class NativeComposerTest : public NativeFixture {
protected:
    NativeComposer& composer(std::string agent = "claude", bool readOnly = false)
    {
        m_composer = std::make_unique<NativeComposer>(
            std::move(agent), readOnly,
            [this](const Wire::SessionInput& input) {
                sentInputs.push_back(describe(input));
                return delivers;
            },
            &state());
        m_composer->resize(560, 300);
        m_composer->show();
        QCoreApplication::processEvents();
        return *m_composer;
    }

    void type(const QString& text) { QTest::keyClicks(m_composer->field(), text); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(m_composer->field(), key, modifiers); }
    QString text() const { return m_composer->field()->toPlainText(); }

    std::vector<std::string> rows() const
    {
        std::vector<std::string> commands;
        for (QAbstractButton* row : m_composer->pickerRows())
            commands.push_back(row->text().toStdString());
        return commands;
    }

    int highlighted() const { return m_composer->state().selected(); }

    void TearDown() override
    {
        m_composer.reset();
        NativeFixture::TearDown();
    }

    std::vector<std::string> sentInputs;
    bool delivers = true;

private:
    std::unique_ptr<NativeComposer> m_composer;
};

TEST_F(NativeComposerTest, TypingAndSending)
{
    NativeComposer& box = composer();
    EXPECT_TRUE(box.field()->hasFocus());
    EXPECT_EQ(box.field()->placeholderText(), QStringLiteral("Message Claude Code… (/ for commands)"));
    type(QStringLiteral("   "));
    press(Qt::Key_Return);
    click(box.sendButton());
    EXPECT_TRUE(sentInputs.empty());
    EXPECT_EQ(text(), QStringLiteral("   "));

    box.field()->clear();
    type(QStringLiteral("first line"));
    press(Qt::Key_Return, Qt::ShiftModifier);
    type(QStringLiteral("second line"));
    EXPECT_EQ(text(), QStringLiteral("first line\nsecond line"));
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(sentInputs, std::vector<std::string>{"text:first line\nsecond line"});
    EXPECT_TRUE(text().isEmpty());

    type(QStringLiteral("see a/b"));
    click(box.sendButton());
    EXPECT_EQ(sentInputs.back(), "text:see a/b");
}

TEST_F(NativeComposerTest, ThePickerFollowsTheKeys)
{
    NativeComposer& box = composer();
    type(QStringLiteral("/"));
    EXPECT_TRUE(box.pickerShown());
    EXPECT_EQ(rows(), (std::vector<std::string>{"/rc", "/compact", "/clear", "/model", "/context", "/cost", "/help"}));
    press(Qt::Key_Up);
    EXPECT_EQ(highlighted(), 6);
    press(Qt::Key_Down);
    EXPECT_EQ(highlighted(), 0);
    press(Qt::Key_Down);
    EXPECT_EQ(highlighted(), 1);
    EXPECT_TRUE(box.pickerRows()[1]->isVisible());
    type(QStringLiteral("co"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"/compact", "/context", "/cost"}));
    EXPECT_EQ(highlighted(), 0);
    press(Qt::Key_Down);
    press(Qt::Key_Tab);
    EXPECT_EQ(text(), QStringLiteral("/context"));
    EXPECT_EQ(highlighted(), 0);
    type(QStringLiteral(" full"));
    EXPECT_FALSE(box.pickerShown());
    press(Qt::Key_Return);
    EXPECT_EQ(sentInputs, std::vector<std::string>{"slash:/context full"});

    type(QStringLiteral("/co"));
    press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_FALSE(box.pickerShown());
    box.field()->clear();
    type(QStringLiteral("/"));
    press(Qt::Key_Return);
    EXPECT_EQ(sentInputs.back(), "slash:/rc");
    EXPECT_FALSE(box.pickerShown());
}

TEST_F(NativeComposerTest, CodexHasItsOwnCommands)
{
    NativeComposer& box = composer("codex");
    EXPECT_EQ(box.field()->placeholderText(), QStringLiteral("Message Codex… (/ for commands)"));
    type(QStringLiteral("/"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"/model", "/approvals", "/compact", "/new", "/diff", "/status", "/init"}));
}

// What was not handed on stays, whether it came from Return, the button or a picker row.
TEST_F(NativeComposerTest, TheTextStaysWhenNothingWasHandedOn)
{
    delivers = false;
    NativeComposer& box = composer();
    type(QStringLiteral("keep this"));
    press(Qt::Key_Return);
    click(box.sendButton());
    EXPECT_EQ(text(), QStringLiteral("keep this"));
    box.field()->clear();
    type(QStringLiteral("/c"));
    click(box.pickerRows()[1]);
    EXPECT_EQ(text(), QStringLiteral("/c"));
    EXPECT_EQ(sentInputs, (std::vector<std::string>{"text:keep this", "text:keep this", "slash:/clear"}));

    delivers = true;
    click(box.pickerRows()[1]);
    EXPECT_TRUE(text().isEmpty());
    EXPECT_FALSE(box.pickerShown());
}

TEST_F(NativeComposerTest, ScriptedSteps)
{
    NativeComposer& box = composer();
    for (const QVariant& ignored : {QVariant(), QVariant(QStringLiteral("type")), words({}), words({"key", "1"})})
        state().script().post("NativeSessionView.demo", ignored);
    EXPECT_TRUE(text().isEmpty());
    state().script().post("NativeSessionView.demo", words({"type", "/co"}));
    EXPECT_EQ(text(), QStringLiteral("/co"));
    state().script().post("NativeSessionView.demo", words({"down"}));
    EXPECT_EQ(highlighted(), 1);
    state().script().post("NativeSessionView.demo", words({"send"}));
    EXPECT_EQ(sentInputs, std::vector<std::string>{"slash:/context"});
    state().script().post("NativeSessionView.demo", words({"type", "a", "b"}));
    EXPECT_EQ(text(), QStringLiteral("a:b"));
    state().script().post("NativeSessionView.demo", words({"down"}));
    EXPECT_EQ(highlighted(), 0);
    state().script().post("NativeSessionView.demo", words({"type"}));
    EXPECT_TRUE(text().isEmpty());
    EXPECT_TRUE(box.sendButton()->isEnabled());
}

TEST_F(NativeComposerTest, Renders)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("native-composer-picker"), [this] {
        auto made = std::make_unique<NativeComposer>("claude", false, [](const Wire::SessionInput&) { return true; }, &state());
        made->resize(620, 10);
        made->show();
        QTest::keyClicks(made->field(), QStringLiteral("/co"));
        QTest::keyClick(made->field(), Qt::Key_Down);
        made->resize(620, made->sizeHint().height());
        return made;
    }));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("native-composer-read-only"), [this] {
        auto made = std::make_unique<NativeComposer>("codex", true, [](const Wire::SessionInput&) { return true; }, &state());
        made->resize(620, made->sizeHint().height());
        return made;
    }));
}

} // namespace
} // namespace nativeviewtest
