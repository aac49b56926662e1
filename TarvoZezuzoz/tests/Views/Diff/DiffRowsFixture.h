#pragma once

// Diffs for the diff rows tests: a realistic change over several files (a C++ source, a TypeScript
// module, a wide generated table, a README, a file without text changes) and one large file, plus
// a view under test shown offscreen.

#include <TarvoZezuzoz/Views/Diff/DiffFilesView.h>
#include <TarvoZezuzoz/tests/Live/EventLoopWait.h>

#include <TarvoKit/Client/DiffFile.h>

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DiffRowsSamples {

inline std::string multiFileDiff()
{
    std::string text = R"(diff --git a/src/net/Retry.cpp b/src/net/Retry.cpp
index 3b18e51..a9c0f12 100644
--- a/src/net/Retry.cpp
+++ b/src/net/Retry.cpp
@@ -12,8 +12,12 @@ namespace net {
 
 Backoff::Backoff(std::chrono::milliseconds first, int limit)
     : m_first(first)
-    , m_limit(limit)
+    , m_limit(std::max(limit, 1))
 {
 }
 
-std::chrono::milliseconds Backoff::next() { return m_first * (1 << m_tries++); }
+std::chrono::milliseconds Backoff::next()
+{
+    const int shift = std::min(m_tries++, m_limit);
+    return m_first * (1 << shift);
+}
@@ -40,6 +43,7 @@ bool Backoff::exhausted() const
 void Backoff::reset()
 {
     m_tries = 0;
+    m_last.reset();
 }
 
 } // namespace net
diff --git a/web/src/fetchTask.ts b/web/src/fetchTask.ts
index 77aa012..4e1b9d0 100644
--- a/web/src/fetchTask.ts
+++ b/web/src/fetchTask.ts
@@ -1,9 +1,10 @@
 import { Task } from "./types";
+import { retry } from "./retry";
 
 export async function fetchTask(id: string): Promise<Task> {
-  const response = await fetch(`/api/tasks/${id}`);
+  const response = await retry(() => fetch(`/api/tasks/${id}`), 3);
   if (!response.ok) {
-    throw new Error("failed");
+    throw new Error(`task ${id}: ${response.status}`);
   }
   return (await response.json()) as Task;
 }
diff --git a/data/limits.csv b/data/limits.csv
index 0c1d2e3..4f5a6b7 100644
--- a/data/limits.csv
+++ b/data/limits.csv
@@ -1,3 +1,3 @@
 region,tier,requests_per_minute,burst,window_seconds,retry_after_seconds,notes
-eu-west-1,standard,600,60,60,30,"default limits for standard tier accounts created before the change"
+eu-west-1,standard,1200,120,60,15,"raised for standard tier accounts after the retry change landed; see the rollout notes for the regions that follow"
 us-east-1,standard,600,60,60,30,"default limits"
diff --git a/README.md b/README.md
index 1111111..2222222 100644
--- a/README.md
+++ b/README.md
@@ -3,4 +3,5 @@
 ## Networking
 
-Requests are retried once.
+Requests are retried with an exponential backoff,
+at most `limit` times.
 
diff --git a/assets/logo.png b/assets/logo.png
index 3333333..4444444 100644
Binary files a/assets/logo.png and b/assets/logo.png differ
)";
    return text;
}

// One added file of `lines` numbered lines of code.
inline std::string largeFileDiff(int lines)
{
    std::string text = "diff --git a/src/gen/Table.cpp b/src/gen/Table.cpp\nnew file mode 100644\n"
                       "--- /dev/null\n+++ b/src/gen/Table.cpp\n";
    text += "@@ -0,0 +1," + std::to_string(lines) + " @@\n";
    for (int line = 1; line <= lines; ++line)
        text += "+const int entry" + std::to_string(line) + " = lookup(\"key-" + std::to_string(line) + "\", "
            + std::to_string(line * 7) + ");\n";
    return text;
}

} // namespace DiffRowsSamples

// A files view of a fixed size, shown offscreen with a diff.
class DiffRowsView {
public:
    explicit DiffRowsView(std::vector<DiffFile> files, QSize size = {900, 600})
    {
        view.resize(size);
        view.setFiles(std::move(files), "key-1");
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    DiffFilesView view;
};
