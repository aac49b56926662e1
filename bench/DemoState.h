#pragma once

// The app state in demo mode on the sample organisation, its settings in a folder of its own that
// goes with it: what the widget benchmarks draw from.

#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QTemporaryDir>

namespace bench {

struct DemoState {
    QTemporaryDir folder;
    LiveData liveData;
    SystemClock clock;
    DefaultsStore boardDefaults{folder.filePath("board.ini")};
    DefaultsStore appDefaults{folder.filePath("app.ini")};
    AppState state{AppState::Services{boardDefaults, appDefaults, clock, liveData}};
};

} // namespace bench
