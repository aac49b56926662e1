// Tool cards and thinking rows on their own: what the header says, what the open body holds, the
// taps and the scripted demo's steps that open them.

#include "NativeFixture.h"

#include <QVBoxLayout>
#include <TarvoZezuzoz/State/ScriptPlayer.h>

namespace nativeviewtest {
namespace {

class NativeToolCardTest : public NativeFixture {
protected:
    std::unique_ptr<NativeToolCard> card(Wire::ToolCallInfo info, std::optional<Wire::SessionEventToolResult> done)
    {
        auto made = std::make_unique<NativeToolCard>(std::move(info), std::move(done), &state());
        made->resize(560, 60);
        made->show();
        QCoreApplication::processEvents();
        return made;
    }

    template <class T = QWidget>
    static T* part(const QWidget& parent, const char* name)
    {
        return parent.findChild<T*>(QString::fromUtf8(name));
    }

    static std::string shown(const QWidget& parent, const char* name)
    {
        auto* label = part<QLabel>(parent, name);
        return label && label->isVisibleTo(&parent) ? label->text().toStdString() : "(none)";
    }

    static std::string statusOf(const QWidget& card)
    {
        QWidget* status = part(card, "toolStatus");
        if (auto* symbol = qobject_cast<SymbolView*>(status))
            return std::string(symbol->symbol().name);
        return status && status->inherits("Spinner") ? "running" : "(none)";
    }
};

const std::string threeAndOne = "--- a/a.swift\n+++ b/a.swift\n@@ -1,2 +1,4 @@\n let a = 1\n-let b = 2\n+let b = 3\n+let c = 4\n+let d = 5\n";

TEST_F(NativeToolCardTest, HeaderSaysWhatTheCallDid)
{
    struct Case {
        std::string name;
        Wire::ToolCallInfo call;
        std::optional<Wire::SessionEventToolResult> result;
        std::string symbol;
        std::string subject;
        std::string added;
        std::string removed;
        std::string status;
    };
    const std::vector<Case> cases{
        {"a running command", call("k", "Bash", "ls -la"), std::nullopt, "terminal", "ls -la", "(none)", "(none)", "running"},
        {"an edit with its counts", call("k", "Edit", "edit", "src/a.swift", threeAndOne), result("r", 2, "k", true), "pencil.line",
         "src/a.swift", "+3", "−1", "checkmark"},
        {"a failed edit", call("k", "MultiEdit", "edit", "src/a.swift", threeAndOne), result("r", 2, "k", false, "no match"),
         "pencil.line", "src/a.swift", "+3", "−1", "xmark"},
        {"an empty diff counts nothing", call("k", "apply_patch", "patch", std::nullopt, "\n"), result("r", 2, "k", true), "pencil.line",
         "patch", "+0", "−0", "checkmark"},
        {"a tool server's tool", call("k", "mcp__github__list_issues", "list"), std::nullopt, "puzzlepiece.extension", "list", "(none)",
         "(none)", "running"},
        {"a tool of its own", call("k", "mcp_local", "x"), result("r", 2, "k", true), "wrench.and.screwdriver", "x", "(none)",
         "(none)", "checkmark"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = card(c.call, c.result);
        EXPECT_EQ(part<SymbolView>(*made, "toolIcon")->symbol().name, c.symbol);
        EXPECT_EQ(shown(*made, "toolName"), c.call.name);
        EXPECT_EQ(shown(*made, "toolSubject"), c.subject);
        EXPECT_EQ(shown(*made, "toolAdded"), c.added);
        EXPECT_EQ(shown(*made, "toolRemoved"), c.removed);
        EXPECT_EQ(statusOf(*made), c.status);
        EXPECT_EQ(part(*made, "toolHeader")->height(), NativeToolCard::headerHeight);
        EXPECT_FALSE(made->isOpen());
        EXPECT_FALSE(part(*made, "toolBody"));
    }
}

TEST_F(NativeToolCardTest, BodyShowsInputOutputAndTheCut)
{
    struct Case {
        std::string name;
        Wire::ToolCallInfo call;
        std::optional<Wire::SessionEventToolResult> result;
        std::string input;
        std::string output;
        bool diff;
        bool truncated;
    };
    const std::vector<Case> cases{
        {"a command gets its prompt sign", call("k", "Bash", "make test"), result("r", 2, "k", true, "ok"), "$ make test", "ok", false, false},
        {"exec_command too", call("k", "exec_command", "ls"), std::nullopt, "$ ls", "(none)", false, false},
        {"shell has none", call("k", "shell", "ls"), std::nullopt, "ls", "(none)", false, false},
        {"bash in lower case has none", call("k", "bash", "ls"), std::nullopt, "ls", "(none)", false, false},
        {"a successful edit shows only its diff", call("k", "Edit", "e", "a.swift", threeAndOne), result("r", 2, "k", true, "done"), "(diff)",
         "(none)", true, false},
        {"a failed edit shows its error", call("k", "Edit", "e", "a.swift", threeAndOne), result("r", 2, "k", false, "old text not found"),
         "(diff)", "old text not found", true, false},
        {"a cut with no text shows only the mark", call("k", "Read", "a.txt"), result("r", 2, "k", true, "", true), "a.txt", "(none)", false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = card(c.call, c.result);
        click(part(*made, "toolHeader"));
        ASSERT_TRUE(made->isOpen());
        auto* input = part<NativeCodeBlock>(*made, "toolCode");
        EXPECT_EQ(c.diff ? "(diff)" : (input ? input->code().toStdString() : "(none)"), c.input);
        EXPECT_EQ(part(*made, "toolDiff") != nullptr, c.diff);
        auto* output = part<NativeCodeBlock>(*made, "toolOutput");
        EXPECT_EQ(output ? output->code().toStdString() : "(none)", c.output);
        EXPECT_EQ(part(*made, "toolTruncated") != nullptr, c.truncated);
        if (c.truncated)
            EXPECT_EQ(shown(*made, "toolTruncatedText"), "truncated");
        click(part(*made, "toolHeader"));
        EXPECT_FALSE(made->isOpen());
        EXPECT_FALSE(part(*made, "toolBody")->isVisible());
    }
}

TEST_F(NativeToolCardTest, DiffAndCodeBlocksStayWithinTheirHeights)
{
    std::string longDiff = "@@ -1 +1,400 @@\n";
    for (int line = 0; line < 400; ++line)
        longDiff += "+line " + std::to_string(line) + "\n";
    const auto edit = card(call("k", "Write", "w", "big.txt", longDiff), result("r", 2, "k", true));
    edit->setOpen(true);
    QCoreApplication::processEvents();
    auto* diff = part<NativeDiffBlock>(*edit, "toolDiff");
    EXPECT_EQ(diff->height(), NativeDiffBlock::maximumHeight);
    EXPECT_EQ(diff->content().lines().size(), 401u);

    std::string output;
    for (int line = 0; line < 300; ++line)
        output += "output line " + std::to_string(line) + "\n";
    const auto command = card(call("k", "Bash", "seq 300"), result("r", 2, "k", true, output));
    command->setOpen(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(part<NativeCodeBlock>(*command, "toolOutput")->height(), NativeCodeBlock::maximumHeight);
    EXPECT_EQ(part<NativeCodeBlock>(*command, "toolOutput")->code(), QString::fromStdString(output));
    EXPECT_LT(part<NativeCodeBlock>(*command, "toolCode")->height(), NativeCodeBlock::maximumHeight);

    const std::string path = "/home/someone/projects/a/very/deep/folder/structure/that/goes/on/and/on/file.cpp";
    const auto read = card(call("k", "Read", "r", path), std::nullopt);
    auto* subject = part<NativeMiddleElidedLabel>(*read, "toolSubject");
    EXPECT_EQ(subject->text().toStdString(), path);
    EXPECT_TRUE(subject->shownText().contains(QStringLiteral("…")));
    EXPECT_TRUE(subject->shownText().endsWith(QStringLiteral("file.cpp")));
    EXPECT_TRUE(subject->shownText().startsWith(QStringLiteral("/home")));
}

TEST_F(NativeToolCardTest, DemoStepsOpenCardsAndThinking)
{
    const auto read = card(call("k1", "Read", "a.txt"), std::nullopt);
    const auto bash = card(call("k2", "Bash", "ls"), std::nullopt);
    NativeThinkingRow thinking(QStringLiteral("hmm"), &state());
    thinking.show();
    NativeThinkingRow hidden(QStringLiteral("off screen"), &state());
    for (const QVariant& ignored : {words({"open"}), words({"close", "Read"}), QVariant(QStringLiteral("open")), words({"open", "read"})})
        state().script().post("NativeSessionView.demo", ignored);
    EXPECT_FALSE(read->isOpen());
    EXPECT_FALSE(bash->isOpen());
    state().script().post("NativeSessionView.demo", words({"open", "Read"}));
    EXPECT_TRUE(read->isOpen());
    EXPECT_FALSE(bash->isOpen());
    state().script().post("NativeSessionView.demo", words({"open", "k2"}));
    EXPECT_TRUE(bash->isOpen());
    state().script().post("NativeSessionView.demo", words({"open", "Read"}));
    EXPECT_TRUE(read->isOpen());

    EXPECT_FALSE(thinking.isOpen());
    state().script().post("DiffView.demo", words({"think"}));
    EXPECT_FALSE(thinking.isOpen());
    state().script().post("NativeSessionView.demo", words({"think"}));
    EXPECT_TRUE(thinking.isOpen());
    state().script().post("NativeSessionView.demo", words({"think"}));
    EXPECT_TRUE(thinking.isOpen());
    EXPECT_FALSE(hidden.isOpen());
    read->hide();
    state().script().post("NativeSessionView.demo", words({"open", "k1"}));
    read->setOpen(false);
    state().script().post("NativeSessionView.demo", words({"open", "Read"}));
    EXPECT_FALSE(read->isOpen());
}

TEST_F(NativeToolCardTest, ThinkingFoldsToOneLine)
{
    QString text;
    for (int line = 0; line < 10; ++line)
        text += QStringLiteral("thinking step %1\n").arg(line, 2);
    NativeThinkingRow row(text, &state());
    row.resize(600, 40);
    row.show();
    QCoreApplication::processEvents();
    QString first = text.left(90);
    first.replace(QLatin1Char('\n'), QLatin1Char(' '));
    EXPECT_EQ(shown(row, "thinkingTitle"), (QStringLiteral("Thinking · ") + first + QStringLiteral("…")).toStdString());
    EXPECT_EQ(shown(row, "thinkingText"), "(none)");
    click(part(row, "thinkingHeader"));
    EXPECT_TRUE(row.isOpen());
    EXPECT_EQ(shown(row, "thinkingTitle"), "Thinking");
    EXPECT_EQ(shown(row, "thinkingText"), text.toStdString());
    click(part(row, "thinkingHeader"));
    EXPECT_FALSE(row.isOpen());
}

TEST_F(NativeToolCardTest, Renders)
{
    const auto stack = [this] {
        auto column = std::make_unique<QWidget>();
        column->resize(620, 10);
        auto* layout = new QVBoxLayout(column.get());
        layout->setContentsMargins(18, 14, 18, 14);
        layout->setSpacing(10);
        const std::vector<std::pair<Wire::ToolCallInfo, std::optional<Wire::SessionEventToolResult>>> calls{
            {call("k1", "Bash", "git status --short && ctest -R parser"), result("r", 2, "k1", true, " M src/parser.cpp\n100% tests passed")},
            {call("k2", "Edit", "e", "src/parser.swift", threeAndOne), result("r", 2, "k2", false, "old_string not found in file")},
            {call("k3", "Read", "r", "/home/someone/projects/app/Sources/Deep/Folder/Structure/ParserConfiguration.swift"),
             result("r", 2, "k3", true, "", true)},
            {call("k4", "mcp__github__create_issue", "create an issue"), std::nullopt},
        };
        for (const auto& [info, done] : calls) {
            auto* made = new NativeToolCard(info, done, &state());
            made->setOpen(info.callId != "k4");
            layout->addWidget(made);
        }
        auto* thinking = new NativeThinkingRow(QStringLiteral("The parser keeps a cursor into the text. When it reaches the end it stops before the last token, so the last character is lost."), &state());
        layout->addWidget(thinking);
        column->show();
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::processEvents();
            column->resize(620, std::max(column->heightForWidth(620), column->minimumSizeHint().height()));
        }
        return column;
    };
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("native-tool-cards"), stack));
}

} // namespace
} // namespace nativeviewtest
