// Reads a diff file and parses it once with the parse the review screen uses, as a fresh process:
// what the diff parse benchmark times beside `git apply --numstat` on the same file, page faults and
// all. It writes the lines added and removed over all files, which the benchmark checks against
// git's, and ends as soon as it has them: the review screen never waits on freeing the files, and git
// does not free what it read either.
#include <TarvoKit/Client/DiffFile.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: tarvo-diff-parse-once DIFF-FILE\n", stderr);
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary | std::ios::ate);
    if (!input) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::string text(static_cast<std::size_t>(input.tellg()), '\0');
    input.seekg(0);
    input.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Handed over as the client hands over an answer's body: the files share it, each building its
    // rows when first shown.
    const std::vector<DiffFile> files = DiffFile::parse(std::make_shared<const std::string>(std::move(text)));
    std::int64_t added = 0;
    std::int64_t removed = 0;
    for (const DiffFile& file : files) {
        added += file.added();
        removed += file.removed();
    }
    std::printf("%lld %lld\n", static_cast<long long>(added), static_cast<long long>(removed));
    std::fflush(stdout);
    std::_Exit(files.empty() ? 1 : 0);
}
