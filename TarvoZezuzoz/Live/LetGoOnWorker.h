#pragma once

// Destroys a large value on a worker thread. Letting go of the thousands of records an organisation
// replaced took the window's thread longer than a frame; nothing else holds them by then.

#include <TarvoZezuzoz/Models/BackgroundWork.h>


#include <type_traits>
#include <utility>

template <class T>
    requires(!std::is_lvalue_reference_v<T>)
void letGoOnWorker(T&& value)
{
    static_cast<void>(runInBackground([held = std::move(value)]() mutable { const T gone = std::move(held); }));
}
