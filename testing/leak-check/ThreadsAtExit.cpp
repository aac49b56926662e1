// Many threads each hold a block of a loaded library's thread-local storage, and are still running
// when the program ends and the leak check walks them. Some of those small blocks lie 16 bytes into a
// page, where clang 14's runtime takes them for an old glibc's and reads bounds from before them
// unless the leak check's options say not to: then the walk crashes ("Tracer caught signal 11").
//
//   ThreadsAtExit LIBRARY

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <latch>
#include <thread>

namespace {

// Enough blocks that some land on the offset that misleads the runtime (about one in 64 does).
constexpr int threadCount = 200;

using Touch = int (*)();

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    const auto touch = reinterpret_cast<Touch>(dlsym(library, "touchThreadLocal"));
    if (!touch) {
        std::fprintf(stderr, "%s: no touchThreadLocal\n", argv[1]);
        return 2;
    }
    std::latch touched(threadCount);
    for (int i = 0; i < threadCount; ++i)
        std::thread([&touched, touch] {
            touch();
            touched.count_down();
            // Still running when the program ends, so that the leak check walks this thread too.
            for (;;)
                pause();
        }).detach();
    touched.wait();
    std::puts("every thread holds its block");
    return 0;
}
