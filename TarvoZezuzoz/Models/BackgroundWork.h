#pragma once

// The app's own worker threads for long jobs: decoding pictures, reading large frames and diffs,
// letting go of replaced records. Qt's global pool is where its painter and image scaler split
// their own work and wait for it: a queue of long jobs there held the window still until the queue
// ran dry (200 thumbnails decoding stalled a repaint for seconds).
// The workers run below the window's thread: at the same priority, 200 thumbnails decoding on every
// core took half the window thread's time from it, and each frame waited for its share.

#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <utility>

class QThreadPool;

// Made on first use, on the application's thread, and gone with the application object.
QThreadPool& backgroundWork();

// Puts the calling thread below the window's thread, once, when it is one of `pool`'s own: a
// thread waiting for a job's result may run the job itself, and the window's thread never yields.
void yieldToTheWindow(const QThreadPool& pool);

// Runs `work(args...)` on the app's worker threads, as `QtConcurrent::run` does, below the window.
template <class Work, class... Args>
auto runInBackground(Work work, Args... args)
{
    QThreadPool* pool = &backgroundWork();
    return QtConcurrent::run(pool, [pool, work = std::move(work), ... args = std::move(args)]() mutable {
        yieldToTheWindow(*pool);
        return std::invoke(work, std::move(args)...);
    });
}
