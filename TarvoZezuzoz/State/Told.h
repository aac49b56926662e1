#pragma once

// How an observed field of the app's state changes: a value equal to the stored one tells nobody,
// so a view that refreshes on the signal never repaints for nothing.

#include <utility>

// Stores `value` in `field` and calls `owner`'s `changed` signal, only when the value differs.
template <class Owner, class Field, class Value>
bool assignTelling(Owner& owner, Field& field, Value&& value, void (Owner::*changed)())
{
    if (field == value)
        return false;
    field = std::forward<Value>(value);
    (owner.*changed)();
    return true;
}
