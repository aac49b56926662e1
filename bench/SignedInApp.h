#pragma once

// The client and the app state over it, as the app makes them, signed in to a factory that never
// answers, with a snapshot applied: what the benchmarks of views over live data start from.

#include "EventLoopIdle.h"
#include "SilentTimers.h"

#include <TarvoZezuzoz/Live/QtExecutor.h>
#include <TarvoZezuzoz/Live/QtHTTPTransport.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <TarvoKit/Wire/Protocol.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>

namespace bench {

struct SignedInApp {
    QTemporaryDir folder;
    QtExecutor executor;
    std::unique_ptr<HTTPTransport> transport;
    MemoryUserDefaults defaults;
    LiveData liveData;
    SystemClock clock;
    DefaultsStore boardDefaults{folder.filePath("board.ini")};
    DefaultsStore appDefaults{folder.filePath("app.ini")};
    ZezuzozClient client{ZezuzozClient::Services{defaults, std::make_shared<MemoryKeychainBackend>(executor), *transport,
                                                 nullptr, std::make_unique<SilentTimers>(), &std::chrono::system_clock::now,
                                                 false, &liveData}};
    AppState state{AppState::Services{boardDefaults, appDefaults, clock, liveData, client}};

    using TransportMaker = std::function<std::unique_ptr<HTTPTransport>(Executor&)>;

    // By default the factory's HTTP side is an address where nothing answers.
    explicit SignedInApp(Wire::ServerToClientSnapshot snapshot,
                         const TransportMaker& makeTransport = [](Executor& on) { return std::make_unique<QtHTTPTransport>(on); })
        : transport(makeTransport(executor))
    {
        ZezuzozAPI::SignInResult signIn;
        signIn.server = boost::urls::url("http://127.0.0.1:9");
        signIn.token = "token";
        signIn.member.login = "member0";
        signIn.org = "acme";
        client.signIn(signIn);
        client.apply(Wire::ServerToClient(std::move(snapshot)));
        bench::runUntilIdle();
    }
};

} // namespace bench
