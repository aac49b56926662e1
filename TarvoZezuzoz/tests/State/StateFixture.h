#pragma once

// An app state over preference files in a temporary folder and a clock the test moves. Launch
// arguments are given before the state is first used; `live()` attaches a client signed in to the
// fake factory.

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
            m_state = std::make_unique<AppState>(AppState::Services{boardDefaults(), appDefaults(), clock, liveData});
        return *m_state;
    }

    // The state with a client signed in to the fake factory and live with `first`.
    livetest::FakeSocket live(Wire::ServerToClientSnapshot first = livetest::snapshot())
    {
        state().setClient(&client());
        return goLive(std::move(first));
    }

    // Counts the signal's emissions from now on.
    template <class Signal>
    std::shared_ptr<int> count(Signal signal)
    {
        auto counter = std::make_shared<int>(0);
        QObject::connect(&state(), signal, &state(), [counter] { ++*counter; });
        return counter;
    }

    // Counts the emissions of one family's signal from now on.
    template <class Family, class Signal>
    std::shared_ptr<int> count(Family& family, Signal signal)
    {
        auto counter = std::make_shared<int>(0);
        QObject::connect(&family, signal, &family, [counter] { ++*counter; });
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
