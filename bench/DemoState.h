#pragma once

// The app state in demo mode on the sample organisation, over a client that stays signed out as
// the app's does before a sign-in, its settings in a folder of its own that goes with it: what
// the widget benchmarks draw from.

#include "SilentTimers.h"

#include <TarvoZezuzoz/Live/QtExecutor.h>
#include <TarvoZezuzoz/Live/QtHTTPTransport.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace bench {

struct DemoState {
    QTemporaryDir folder;
    QtExecutor executor;
    QtHTTPTransport transport{executor};
    MemoryUserDefaults defaults;
    LiveData liveData;
    SystemClock clock;
    DefaultsStore boardDefaults{folder.filePath("board.ini")};
    DefaultsStore appDefaults{folder.filePath("app.ini")};
    ZezuzozClient client{ZezuzozClient::Services{defaults, std::make_shared<MemoryKeychainBackend>(executor), transport,
        nullptr, std::make_unique<SilentTimers>(), &std::chrono::system_clock::now,
        false, &liveData}};
    AppState state{AppState::Services{boardDefaults, appDefaults, clock, liveData, client}};
};

} // namespace bench
