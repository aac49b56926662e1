#pragma once

// The composer's AI draft card over an app state signed in to the fake factory, drawn offscreen.
// Records of the draft come from the factory as "draft.updated" messages over the real socket.

#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Views/Compose/AIDraftCard.h>
#include <TarvoZezuzoz/Views/Compose/DraftTranscriptView.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/State/Composer.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <boost/json/serialize.hpp>

#include <memory>

namespace composetest {

class ComposeFixture : public statetest::StateFixture {
protected:
    ComposeFixture() { Motion::shared().setReduced(true); }
    ~ComposeFixture() override { Motion::shared().setReduced(false); }

    // Live, with an idea written and a draft asked for; returns the socket.
    livetest::FakeSocket startDraft(Wire::ServerToClientSnapshot first = livetest::snapshot())
    {
        livetest::FakeSocket socket = live(std::move(first));
        ComposeDraft draft;
        draft.goal = "g1";
        draft.title = "Faster sign-in";
        state().composer().setDraft(draft);
        state().composer().draftWithAI();
        EXPECT_TRUE(state().composer().aiDraftID());
        // Later counts of what was sent start from here, so the start must have arrived first.
        EXPECT_TRUE(livetest::waitUntil([&] { return !sentTypes(socket).empty(); }));
        return socket;
    }

    AIDraftCard& card()
    {
        if (!m_card) {
            m_card = std::make_unique<AIDraftCard>(state());
            m_card->resize(560, m_card->sizeHint().height());
            m_card->show();
        }
        m_card->flush();
        return *m_card;
    }

    // A record of the followed draft in this state, ready to be filled in and delivered.
    Wire::Draft record(const char* draftState)
    {
        Wire::Draft draft;
        draft.id = state().composer().aiDraftID().value_or("");
        draft.agent = "claude";
        draft.state = Wire::DraftState::fromRaw(draftState);
        return draft;
    }

    void deliverDraft(livetest::FakeSocket& socket, const Wire::Draft& draft)
    {
        deliver(socket, Wire::ServerToClientDraftUpdated{draft}, [&] {
            const auto found = client().drafts().find(draft.id);
            return found != client().drafts().end() && found->second == draft;
        });
        card();
    }

    template <class T = QWidget>
    T* find(const QString& name)
    {
        return card().findChild<T*>(name);
    }

    QString labelText(const QString& name)
    {
        auto* found = find<QLabel>(name);
        return found ? found->text() : QString();
    }

    void click(const QString& name)
    {
        auto* button = find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        card();
    }

    // The types of the frames sent after the subscription, in order.
    std::vector<std::string> sentTypes(const livetest::FakeSocket& socket)
    {
        std::vector<std::string> types;
        for (const auto& frame : sent(socket))
            if (frame.is_object() && frame.as_object().contains("type") && frame.as_object().at("type") != "subscribe")
                types.emplace_back(frame.as_object().at("type").as_string());
        return types;
    }

    // Everything sent so far, made sure of by asking for a new draft and waiting until that start
    // arrived (the card must be gone by then, so nothing is cancelled on the way).
    std::vector<std::string> sentBeforeNextStart(livetest::FakeSocket& socket)
    {
        EXPECT_FALSE(state().composer().aiDraftID());
        const std::size_t before = sentTypes(socket).size();
        state().composer().draftWithAI();
        // Frames sent earlier may still be on their way; they come before this start on the one socket.
        std::vector<std::string> types;
        EXPECT_TRUE(livetest::waitUntil([&] {
            types = sentTypes(socket);
            return types.size() > before && types.back() == "draft.start";
        }));
        if (!types.empty())
            types.pop_back();
        return types;
    }

    void saveRender(const QString& name)
    {
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            card().resize(560, card().sizeHint().height());
            EXPECT_TRUE(drawInScheme(card(), scheme).save(renderPath(name + QLatin1Char('-') + QLatin1String(schemeName(scheme)))));
        }
    }

private:
    std::unique_ptr<AIDraftCard> m_card;
};

} // namespace composetest
