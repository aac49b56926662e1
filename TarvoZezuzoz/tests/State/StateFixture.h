#pragma once

// An app state over preference files in a temporary folder and a clock the test moves, with the
// fixture's client, signed out until the test signs in. Launch arguments are given before the
// state is first used; `live()` signs the client in to the fake factory.

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/tests/Live/ClientFixture.h>
#include <TarvoZezuzoz/tests/State/ManualClock.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace statetest {

using namespace std::chrono_literals;

class StateFixture : public livetest::ClientFixture {
protected:
    // The app-wide store carries the launch arguments, as at run time.
    void launch(std::vector<std::string> arguments)
    {
        m_arguments = std::move(arguments);
        m_state.reset();
        m_appDefaults.reset();
    }

    DefaultsStore& boardDefaults()
    {
        if (!m_boardDefaults)
            m_boardDefaults = std::make_unique<DefaultsStore>(folder("board.ini"));
        return *m_boardDefaults;
    }

    DefaultsStore& appDefaults()
    {
        if (!m_appDefaults)
            m_appDefaults = std::make_unique<DefaultsStore>(folder("app.ini"), m_arguments);
        return *m_appDefaults;
    }

    AppState& state()
    {
        if (!m_state)
            m_state = std::make_unique<AppState>(AppState::Services{boardDefaults(), appDefaults(), clock, liveData, client()});
        return *m_state;
    }

    // The state with its client signed in to the fake factory and live with `first`.
    livetest::FakeSocket live(Wire::ServerToClientSnapshot first = livetest::snapshot())
    {
        state();
        return goLive(std::move(first));
    }

    // Counts the signal's emissions from now on.
    template <class Signal>
    std::shared_ptr<int> count(Signal signal)
    {
        return count(state(), signal);
    }

    // Counts the emissions of a signal of one of the state's families from now on.
    template <class Sender, class Signal>
    std::shared_ptr<int> count(Sender& sender, Signal signal)
    {
        auto counter = std::make_shared<int>(0);
        QObject::connect(&sender, signal, &state(), [counter] { ++*counter; });
        return counter;
    }

    ManualClock clock;

private:
    std::vector<std::string> m_arguments;
    std::unique_ptr<DefaultsStore> m_boardDefaults;
    std::unique_ptr<DefaultsStore> m_appDefaults;
    std::unique_ptr<AppState> m_state;
};

} // namespace statetest
