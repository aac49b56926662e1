#pragma once

// The changes of the factory's records that a view redraws on, heard through the app state's
// reader (a sign-in after the view opened is followed too). Each signal calls `changed`; nothing
// is called once `context` is gone.

#include <functional>
#include <vector>

class AppState;
class FactoryReader;
class QObject;

class ClientFollow final {
public:
    using Signal = void (FactoryReader::*)();

    ClientFollow(AppState& state, QObject& context, const std::vector<Signal>& watched, std::function<void()> changed);
    ClientFollow(const ClientFollow&) = delete;
    ClientFollow& operator=(const ClientFollow&) = delete;

private:
    std::function<void()> m_changed;
};
