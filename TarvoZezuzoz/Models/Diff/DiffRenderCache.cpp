#include <TarvoZezuzoz/Models/Diff/DiffRenderCache.h>

#include <TarvoZezuzoz/Models/Diff/DiffReview.h>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <boost/uuid/uuid_io.hpp>

#include <algorithm>
#include <cctype>
#include <utility>

// Named rather than anonymous: unity builds join this file with others.
namespace DiffRenderKeys {

constexpr char keySeparator = '\0';

std::string upperCaseID(const boost::uuids::uuid& id)
{
    std::string text = boost::uuids::to_string(id);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

std::string firstHunkID(const std::vector<DiffHunk>& hunks)
{
    return hunks.empty() ? std::string() : upperCaseID(hunks.front().id());
}

std::vector<std::string> fileListKey(const std::vector<DiffFile>& files)
{
    std::vector<std::string> key;
    key.reserve(files.size());
    for (const DiffFile& file : files) {
        std::string part = file.path();
        part += keySeparator;
        part += firstHunkID(file.hunks());
        part += keySeparator;
        part += file.inProgress ? "true" : "false";
        key.push_back(std::move(part));
    }
    return key;
}

DiffRenderCache::Tokens colourLine(const DiffLine& line)
{
    const std::string_view text = line.text.view();
    return SyntaxHighlighter::highlight(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

} // namespace DiffRenderKeys

DiffRenderCache::Entry::Entry(const std::vector<DiffHunk>& hunks, bool prose)
    : m_lines(DiffReview::rows(hunks))
    , m_prose(prose)
    , m_highlighted(m_lines.size())
    , m_asked(m_lines.size(), false)
{
    std::size_t total = 0;
    m_starts.reserve(hunks.size());
    for (const DiffHunk& hunk : hunks) {
        m_starts.push_back(total);
        total += hunk.lines().size();
    }
}

const DiffRenderCache::Tokens& DiffRenderCache::Entry::code(std::size_t row) const
{
    static const Tokens none;
    if (row >= m_highlighted.size())
        return none;
    std::optional<Tokens>& stored = m_highlighted[row];
    if (!stored)
        stored = DiffRenderKeys::colourLine(m_lines[row]);
    return *stored;
}

const DiffRenderCache::Tokens* DiffRenderCache::Entry::coloured(std::size_t row) const
{
    if (row >= m_highlighted.size() || !m_highlighted[row])
        return nullptr;
    return &*m_highlighted[row];
}

std::size_t DiffRenderCache::Entry::colouredCount() const
{
    return std::size_t(std::count_if(m_highlighted.begin(), m_highlighted.end(),
                                     [](const std::optional<Tokens>& tokens) { return tokens.has_value(); }));
}

DiffRenderCache::DiffRenderCache()
    : m_receiver(std::make_unique<QObject>())
{
    // A frame asks for one range at a time; two workers keep up with fast scrolling.
    m_workers.setMaxThreadCount(2);
}

DiffRenderCache::~DiffRenderCache()
{
    m_workers.clear();
    m_workers.waitForDone();
}

std::string DiffRenderCache::entryKey(const std::string& path, const std::string& version,
                                      const std::vector<DiffHunk>& hunks)
{
    std::string key = path;
    key += DiffRenderKeys::keySeparator;
    key += version;
    key += DiffRenderKeys::keySeparator;
    key += DiffRenderKeys::firstHunkID(hunks);
    key += DiffRenderKeys::keySeparator;
    key += std::to_string(hunks.size());
    return key;
}

std::shared_ptr<const DiffRenderCache::Entry> DiffRenderCache::entry(const std::string& path,
                                                                     const std::string& version,
                                                                     const std::vector<DiffHunk>& hunks, bool prose)
{
    std::string key = entryKey(path, version, hunks);
    if (const auto found = m_entries.find(key); found != m_entries.end())
        return found->second;
    if (m_entries.size() > entryLimit)
        m_entries.clear();
    auto made = std::make_shared<const Entry>(hunks, prose);
    m_entries.emplace(std::move(key), made);
    return made;
}

const std::vector<DiffTreeNode>& DiffRenderCache::tree(const std::vector<DiffFile>& files)
{
    std::vector<std::string> key = DiffRenderKeys::fileListKey(files);
    if (key != m_treeKey) {
        m_treeKey = std::move(key);
        m_treeNodes = DiffTreeNode::build(files);
    }
    return m_treeNodes;
}

DiffRenderCache::Colouring DiffRenderCache::colourRows(std::shared_ptr<const Entry> entry, std::uint64_t generation,
                                                       std::size_t first, std::size_t end)
{
    Colouring colouring{generation, std::move(entry), first, {}};
    const std::vector<DiffLine>& lines = colouring.entry->lines();
    end = std::min(end, lines.size());
    for (std::size_t row = first; row < end; ++row)
        colouring.rows.push_back(DiffRenderKeys::colourLine(lines[row]));
    return colouring;
}

bool DiffRenderCache::apply(const Colouring& colouring)
{
    if (colouring.generation != m_generation || !colouring.entry)
        return false;
    const Entry& entry = *colouring.entry;
    for (std::size_t offset = 0; offset < colouring.rows.size(); ++offset) {
        const std::size_t row = colouring.first + offset;
        if (row >= entry.m_highlighted.size())
            break;
        if (!entry.m_highlighted[row])
            entry.m_highlighted[row] = colouring.rows[offset];
    }
    return true;
}

bool DiffRenderCache::colourLater(const std::shared_ptr<const Entry>& entry, std::size_t first, std::size_t end,
                                  std::function<void()> settled)
{
    end = std::min(end, entry->m_lines.size());
    while (first < end && (entry->m_asked[first] || entry->m_highlighted[first]))
        ++first;
    while (end > first && (entry->m_asked[end - 1] || entry->m_highlighted[end - 1]))
        --end;
    if (first >= end)
        return false;
    std::fill(entry->m_asked.begin() + std::ptrdiff_t(first), entry->m_asked.begin() + std::ptrdiff_t(end), true);
    QPointer<QObject> receiver = m_receiver.get();
    const std::uint64_t generation = m_generation;
    m_workers.start([this, receiver, entry, generation, first, end, settled = std::move(settled)] {
        Colouring colouring = colourRows(entry, generation, first, end);
        QMetaObject::invokeMethod(
            receiver.data(),
            [this, colouring = std::move(colouring), settled] {
                if (!apply(colouring))
                    release(colouring);
                if (settled)
                    settled();
            },
            Qt::QueuedConnection);
    });
    return true;
}

void DiffRenderCache::release(const Colouring& colouring)
{
    if (!colouring.entry)
        return;
    std::vector<bool>& asked = colouring.entry->m_asked;
    const std::size_t end = std::min(colouring.first + colouring.rows.size(), asked.size());
    for (std::size_t row = colouring.first; row < end; ++row)
        asked[row] = false;
}

void DiffRenderCache::waitForWorkers()
{
    m_workers.waitForDone();
}
