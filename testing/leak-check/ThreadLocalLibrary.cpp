// A library loaded at run time with a thread-local counter: each thread that touches it gets a block
// of its own, which glibc allocates when the thread first does.

extern "C" int touchThreadLocal()
{
    thread_local int touches = 0;
    return ++touches;
}
