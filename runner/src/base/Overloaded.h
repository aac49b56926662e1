#pragma once
// One visitor out of several lambdas, for std::visit over the runner's unions.

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
