// The main of a test program that holds the tests of many source folders. With TARVO_TEST_FOLDER set
// (a path fragment such as "runner/src/tasks/tests/"), it runs only the tests defined in files under
// that folder, so each folder's tests still run in processes of their own, as when every folder had
// its own program. gtest's own filter and sharding apply within the folder's tests.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

namespace {

struct FolderFilter {
  std::string inside;   // "Suite.Name:Suite.Other:..." of the folder's tests
  std::string outside;  // the same of every other test
  int count = 0;
};

std::string fullName(const testing::TestInfo& test) {
  return std::string(test.test_suite_name()) + "." + test.name();
}

void append(std::string& patterns, const std::string& name) {
  if (!patterns.empty()) {
    patterns += ':';
  }
  patterns += name;
}

FolderFilter splitByFolder(std::string_view folder) {
  FolderFilter filter;
  const auto& unit = *testing::UnitTest::GetInstance();
  for (int suite = 0; suite < unit.total_test_suite_count(); ++suite) {
    const auto& tests = *unit.GetTestSuite(suite);
    for (int index = 0; index < tests.total_test_count(); ++index) {
      const auto& test = *tests.GetTestInfo(index);
      const bool inFolder = std::string_view(test.file()).find(folder) != std::string_view::npos;
      append(inFolder ? filter.inside : filter.outside, fullName(test));
      filter.count += inFolder ? 1 : 0;
    }
  }
  return filter;
}

// The folder's tests, narrowed further by a filter given on the command line. A filter's positive
// patterns come before its first '-', its negative ones after it.
std::string folderFilter(const FolderFilter& folder, const std::string& given) {
  if (given == "*") {
    return folder.inside;
  }
  const bool hasNegative = given.find('-') != std::string::npos;
  return given + (hasNegative ? ":" : "-") + folder.outside;
}

}  // namespace

int main(int argc, char** argv) {
  // The runner's code runs in this process as in the runner, which ignores SIGPIPE: a write to a child
  // that has exited fails rather than ending the program.
  std::signal(SIGPIPE, SIG_IGN);
  testing::InitGoogleTest(&argc, argv);
  const char* folder = std::getenv("TARVO_TEST_FOLDER");
  if (folder != nullptr && *folder != '\0') {
    const FolderFilter split = splitByFolder(folder);
    if (split.count == 0) {
      std::cerr << "No tests are defined under \"" << folder << "\"\n";
      return 1;
    }
    GTEST_FLAG_SET(filter, folderFilter(split, GTEST_FLAG_GET(filter)));
  }
  return RUN_ALL_TESTS();
}
