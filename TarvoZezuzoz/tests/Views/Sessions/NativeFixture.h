#pragma once

// The chat view of a live session over an app state, drawn offscreen: with a client signed in to
// the fake factory (the host's subscription held, batches sent over the real socket) or offline.
// Parts are found by object name.

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/Sessions/NativeCodeBlocks.h>
#include <TarvoZezuzoz/Views/Sessions/NativeComposer.h>
#include <TarvoZezuzoz/Views/Sessions/NativePromptCard.h>
#include <TarvoZezuzoz/Views/Sessions/NativeSessionView.h>
#include <TarvoZezuzoz/Views/Sessions/NativeStatusBar.h>
#include <TarvoZezuzoz/Views/Sessions/NativeTerminalToggle.h>
#include <TarvoZezuzoz/Views/Sessions/NativeThinkingRow.h>
#include <TarvoZezuzoz/Views/Sessions/NativeToolCard.h>
#include <TarvoZezuzoz/Views/Sessions/NativeTranscript.h>
#include <TarvoZezuzoz/tests/Models/NativeEvents.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace nativeviewtest {

using namespace std::chrono_literals;
using namespace nativetest;
using livetest::waitUntil;

inline const std::string machine = "m1";

class NativeFixture : public statetest::StateFixture {
protected:
    NativeSessionView& view(std::optional<std::string> agent = "claude", bool readOnly = false)
    {
        if (!m_view) {
            m_view = std::make_unique<NativeSessionView>(state(), machine, sessionId, std::move(agent), readOnly);
            m_view->resize(720, 640);
            m_view->setPalette(Theme::palette(Scheme::light));
            m_view->show();
            settle();
        }
        return *m_view;
    }

    // Lets queued changes run, then lays out what is still pending.
    void settle()
    {
        QCoreApplication::processEvents();
        if (m_view)
            m_view->flush();
        QCoreApplication::processEvents();
    }

    // Live with the fake factory, holding the session's stream as a host does.
    livetest::FakeSocket liveSession()
    {
        livetest::FakeSocket socket = live();
        client().subscribeEvents(machine, sessionId);
        EXPECT_TRUE(waitUntil([&] { return !framesOf(socket, "session.subscribeEvents").empty(); }));
        return socket;
    }

    // Sends a batch over the socket and waits until the store holds `count` events.
    void sendEvents(livetest::FakeSocket& socket, std::vector<Wire::SessionEvent> events, std::size_t count, std::string epoch = "ep1")
    {
        deliver(socket, Wire::ServerToClientSessionEvents{machine, sessionId, std::move(events), false, 0, std::move(epoch)},
                [&] { return store() && store()->events().size() == count; });
        settle();
    }

    NativeSessionStore* store() { return client().sessionStore(sessionId); }

    static std::vector<boost::json::value> framesOf(const livetest::FakeSocket& socket, std::string_view kind)
    {
        std::vector<boost::json::value> frames;
        for (const auto& frame : sent(socket))
            if (frame.as_object().at("type").as_string() == kind)
                frames.push_back(frame);
        return frames;
    }

    template <class T = QWidget>
    T* find(const QString& name)
    {
        return view().findChild<T*>(name);
    }

    template <class T = QWidget>
    std::vector<T*> all(const QString& name)
    {
        std::vector<T*> found;
        for (T* widget : view().findChildren<T*>(name))
            if (widget->isVisibleTo(&view()))
                found.push_back(widget);
        return found;
    }

    void click(QWidget* widget)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
        settle();
    }

    void post(const QVariant& object)
    {
        state().script().post("NativeSessionView.demo", object);
        settle();
    }

    static QVariant words(std::initializer_list<const char*> list)
    {
        QStringList strings;
        for (const char* word : list)
            strings.append(QString::fromUtf8(word));
        return strings;
    }

    void TearDown() override { m_view.reset(); }

private:
    std::unique_ptr<NativeSessionView> m_view;
};

// One event of every kind that gives a row, with a running and a finished tool call.
inline std::vector<Wire::SessionEvent> everyRowKind()
{
    return {
        user("u1", 1, "Please fix the failing test in parser.cpp"),
        thinking("th1", 2, "The test fails because the tokenizer drops the last character.\nLet me look at the loop bounds."),
        toolCall("c1", 3, call("k1", "Read", "Read parser.cpp", "src/parser.cpp")),
        toolResult("r1", 4, "k1", true, "int main() { return 0; }"),
        toolCall("c2", 5, call("k2", "Edit", "Fix the loop bound", "src/parser.cpp",
                               "--- a/src/parser.cpp\n+++ b/src/parser.cpp\n@@ -10,3 +10,3 @@\n for (int i = 0;\n-  i < n - 1;\n+  i < n;\n+  ++i) {\n+  // keep the last one")),
        toolResult("r2", 6, "k2", true, "ok"),
        assistant("a1", 7, "The loop stopped **one character early**. I changed `i < n - 1` to `i < n`:\n\n- the tokenizer keeps the last character\n- the test passes"),
        toolCall("c3", 8, call("k3", "Bash", "ctest -R parser --output-on-failure")),
        turn("t1", 9, Wire::TurnState::interrupted),
        other("o1", 10, "hook", "pre-commit hook ran in 2.1s"),
        turn("t2", 11, Wire::TurnState::error, std::nullopt, "rate limited"),
    };
}

} // namespace nativeviewtest
