#pragma once

// The app's own worker threads for long jobs: decoding pictures, reading large frames and diffs,
// letting go of replaced records. Qt's global pool is where its painter and image scaler split
// their own work and wait for it: a queue of long jobs there held the window still until the queue
// ran dry (200 thumbnails decoding stalled a repaint for seconds).

class QThreadPool;

// Made on first use, on the application's thread, and gone with the application object.
QThreadPool& backgroundWork();
