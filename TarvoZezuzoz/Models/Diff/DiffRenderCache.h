#pragma once

// What the diff review screen keeps between paints: per shown file version its rows, the row each
// hunk starts at, whether it is prose and the code tokens of each row, coloured once when the row is
// first drawn; and the changed-file tree last built with the key of the file list it was built for.
//
// Entries are shared: a view that still paints an entry keeps it alive after the cache dropped it.
// Colouring of many rows runs on a worker thread and comes back tagged with the generation it was
// asked in; a result from before the latest `nextGeneration()` is dropped, never stored.

#include <TarvoZezuzoz/Models/Diff/DiffTree.h>
#include <TarvoZezuzoz/Models/Diff/SyntaxHighlighter.h>

#include <TarvoKit/Client/DiffFile.h>

#include <QThreadPool>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QObject;

class DiffRenderCache {
public:
    using Tokens = std::vector<SyntaxHighlighter::Run>;

    class Entry {
    public:
        Entry(const std::vector<DiffHunk>& hunks, bool prose);

        // Every line of every hunk in order: the index is the row.
        const std::vector<DiffLine>& lines() const { return m_lines; }
        // The row of each hunk's first line; a hunk without lines starts where the next one does.
        const std::vector<std::size_t>& starts() const { return m_starts; }
        // Prose rows are drawn plain and never coloured.
        bool prose() const { return m_prose; }

        // The row's tokens, coloured now when they were not yet; none for a row the entry lacks.
        const Tokens& code(std::size_t row) const;
        // The row's tokens when they are coloured already.
        const Tokens* coloured(std::size_t row) const;
        std::size_t colouredCount() const;

    private:
        friend class DiffRenderCache;

        std::vector<DiffLine> m_lines;
        std::vector<std::size_t> m_starts;
        bool m_prose = false;
        // Touched on the cache's own thread only; the rows above never change, so workers may read them.
        mutable std::vector<std::optional<Tokens>> m_highlighted;
        mutable std::vector<bool> m_asked;
    };

    // Tokens of a half-open range of rows, coloured on a worker for the generation it was asked in.
    struct Colouring {
        std::uint64_t generation = 0;
        std::shared_ptr<const Entry> entry;
        std::size_t first = 0;
        std::vector<Tokens> rows;
    };

    // Entries beyond this many are not kept: the next new key empties the whole map.
    static constexpr std::size_t entryLimit = 32;

    DiffRenderCache();
    ~DiffRenderCache();
    DiffRenderCache(const DiffRenderCache&) = delete;
    DiffRenderCache& operator=(const DiffRenderCache&) = delete;

    // Path, version, the first hunk's id in upper case and the hunk count, joined by U+0000; line
    // contents are never looked at, since every parse gives its hunks fresh ids.
    static std::string entryKey(const std::string& path, const std::string& version,
                                const std::vector<DiffHunk>& hunks);

    // The entry stored for the key, made and stored when there is none. The prose flag of an entry
    // already stored is not compared.
    std::shared_ptr<const Entry> entry(const std::string& path, const std::string& version,
                                       const std::vector<DiffHunk>& hunks, bool prose);
    std::size_t entryCount() const { return m_entries.size(); }

    // The top-level tree nodes for the files, built again only when paths, first hunk ids or the
    // in-progress marks differ from the last list asked for.
    const std::vector<DiffTreeNode>& tree(const std::vector<DiffFile>& files);

    std::uint64_t generation() const { return m_generation; }
    // Results asked for before this call are dropped when they come back.
    void nextGeneration() { ++m_generation; }

    // Colours rows [first, end) of the entry, on any thread; rows the entry lacks are left out.
    static Colouring colourRows(std::shared_ptr<const Entry> entry, std::uint64_t generation, std::size_t first,
                                std::size_t end);
    // Stores a result on the entry unless it is stale; whether it was stored.
    bool apply(const Colouring& colouring);
    // Colours the rows of the range not yet coloured or asked for on a worker; `settled` runs on this
    // thread once the result is back, stored or dropped as stale (a dropped result's rows may then be
    // asked for again). Whether anything was asked for.
    bool colourLater(const std::shared_ptr<const Entry>& entry, std::size_t first, std::size_t end,
                     std::function<void()> settled);
    // Blocks until every worker has finished; results still travel back through the event loop.
    void waitForWorkers();

private:
    // A dropped result's rows may be asked for again.
    static void release(const Colouring& colouring);

    std::map<std::string, std::shared_ptr<const Entry>> m_entries;
    std::vector<std::string> m_treeKey;
    std::vector<DiffTreeNode> m_treeNodes;
    std::uint64_t m_generation = 0;
    // Receives the workers' results; when the cache goes, results still under way go with it.
    std::unique_ptr<QObject> m_receiver;
    // Declared last so that it is joined first, before the receiver goes.
    QThreadPool m_workers;
};
