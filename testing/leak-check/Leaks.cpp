// A block that nothing points to when the program ends: the leak check must report it and fail the
// program, whatever options it runs with.

#include <cstdlib>

namespace {

// Volatile, so that the compiler keeps both the allocation and the store that loses it.
void* volatile held = nullptr;

} // namespace

int main()
{
    held = std::malloc(96);
    held = nullptr;
    return 0;
}
