// Reads a diff file and parses it once, every file's rows built, as a fresh process: what the diff
// parse benchmark times beside `git apply --numstat` on the same file, page faults and all. It ends
// as soon as the rows are built: the review screen never waits on freeing them, and git does not
// free what it read either.
#include <TarvoKit/Client/DiffFile.h>

#include <cstddef>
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
    // Handed over as the client hands over an answer's body: the rows share it. The app's parse leaves
    // each file's rows until the file is first shown; this builds every one, in the same runs of files
    // on the same threads, so the full work is timed against git's.
    const std::vector<DiffFile> files = DiffFile::parseBuilt(std::make_shared<const std::string>(std::move(text)));
    std::size_t hunks = 0;
    for (const DiffFile& file : files)
        hunks += file.hunks().size();
    std::_Exit(files.empty() || hunks == 0 ? 1 : 0);
}
