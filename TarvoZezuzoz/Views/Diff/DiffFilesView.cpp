#include <TarvoZezuzoz/Views/Diff/DiffFilesView.h>

#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/Text/SyntaxHighlighterColours.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Diff/StepTag.h>

#include <QEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace SymbolLiterals;

// Named rather than anonymous: unity builds join this file with others that have helpers of these names.
namespace DiffRowsPaint {

constexpr int numberWidth = 38;
constexpr int markerWidth = 22;
constexpr int numberPadding = 4;
constexpr int codeLeading = 12;
constexpr int codeTrailing = 24;
constexpr int headerInset = 12;
constexpr int plusSize = 18;
constexpr int cardsMaxWidth = 860;
constexpr int cardsTrailing = 16;
constexpr int tabWidth = 4;
constexpr double loadingSpinnerSize = 14;
// A card not made yet is laid out at this height until its widget tells its own.
constexpr double cardEstimate = 96;
constexpr double headerSpacing = 8;

const QString minusSign = QStringLiteral("\u2212");

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString expandTabs(QString text)
{
    return text.replace(QLatin1Char('\t'), QString(tabWidth, QLatin1Char(' ')));
}

std::size_t displayWidth(std::string_view text)
{
    std::size_t width = 0;
    for (const char c : text) {
        if (c == '\t')
            width += tabWidth;
        // Continuation bytes of UTF-8 add no column.
        else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++width;
    }
    return width;
}

std::size_t widestLine(const DiffFile& file)
{
    std::size_t widest = 0;
    for (const DiffHunk& hunk : file.hunks()) {
        for (const DiffLine& line : hunk.lines())
            widest = std::max(widest, displayWidth(line.text.view()));
    }
    return widest;
}

std::optional<ThemeColor> kindColour(DiffLine::Kind kind)
{
    switch (kind) {
    case DiffLine::Kind::added: return Theme::State::merged;
    case DiffLine::Kind::removed: return Theme::State::cancelled;
    case DiffLine::Kind::context: break;
    }
    return std::nullopt;
}

QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

QString marker(DiffLine::Kind kind)
{
    switch (kind) {
    case DiffLine::Kind::added: return QStringLiteral("+");
    case DiffLine::Kind::removed: return minusSign;
    case DiffLine::Kind::context: break;
    }
    return QStringLiteral(" ");
}

QString number(const std::optional<std::int64_t>& value)
{
    return value ? QString::number(*value) : QString();
}

void paintSymbol(QPainter& painter, const Symbol& symbol, const QPointF& centre, double size, const QColor& colour)
{
    const QPixmap glyph = Icons::pixmap(symbol, colour, size, painter.device()->devicePixelRatioF());
    painter.drawPixmap(QRectF(centre.x() - size / 2, centre.y() - size / 2, size, size), glyph, QRectF(glyph.rect()));
}

// Fills runs of neighbouring rows that share a colour with one rectangle each.
void fillRuns(QPainter& painter, const std::vector<std::optional<QColor>>& colours, double left, double width,
              double top, double rowHeight)
{
    std::size_t start = 0;
    while (start < colours.size()) {
        std::size_t end = start + 1;
        while (end < colours.size() && colours[end] == colours[start])
            ++end;
        if (colours[start])
            painter.fillRect(QRectF(left, top + double(start) * rowHeight, width, double(end - start) * rowHeight),
                             *colours[start]);
        start = end;
    }
}

} // namespace DiffRowsPaint

DiffFilesView::DiffFilesView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("diffFilesView"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(Theme::monospacedFont(12));
    m_dragScroll.setInterval(std::chrono::milliseconds(30));
    connect(&m_dragScroll, &QTimer::timeout, this, &DiffFilesView::dragScrollStep);
}

DiffFilesView::~DiffFilesView() = default;

void DiffFilesView::setFiles(std::vector<DiffFile> files, std::string key)
{
    const bool newKey = key != m_key;
    m_files = std::move(files);
    m_key = std::move(key);
    m_fileIndexes.clear();
    m_widestLine.clear();
    m_widestLine.reserve(m_files.size());
    for (std::size_t index = 0; index < m_files.size(); ++index) {
        m_fileIndexes.emplace(m_files[index].path(), index);
        m_widestLine.push_back(DiffRowsPaint::widestLine(m_files[index]));
    }
    if (newKey)
        std::erase_if(m_folded, [this](const std::string& path) { return !m_fileIndexes.contains(path); });
    m_cache.nextGeneration();
    m_shownEntries.clear();
    m_hovered.reset();
    m_dragging = false;
    if (m_selection) {
        const std::optional<std::size_t> file = fileIndex(m_selection->path);
        const bool fits = file && std::size_t(std::max(m_selection->anchor, m_selection->head)) < rowCount(*file);
        if (!fits)
            setSelection(std::nullopt);
    }
    relayout();
    makeExtrasNear();
    noteVisibleFile();
    viewport()->update();
}

void DiffFilesView::setTask(const ZezuzozTask& task)
{
    m_planSteps.clear();
    for (const PlanStep& step : task.plan)
        m_planSteps.push_back(step.text);
    m_agentName = task.agent ? QString::fromStdString(task.agent->name) : tr("Agent");
    viewport()->update();
}

void DiffFilesView::setExtras(std::vector<Extra> extras)
{
    std::map<std::string, QPointer<QWidget>> kept;
    for (ExtraWidget& old : m_extras)
        kept.emplace(old.extra.id, old.widget);
    std::vector<ExtraWidget> next;
    next.reserve(extras.size());
    for (Extra& extra : extras) {
        QPointer<QWidget> widget;
        if (const auto found = kept.find(extra.id); found != kept.end()) {
            widget = found->second;
            kept.erase(found);
        }
        next.push_back(ExtraWidget{std::move(extra), widget});
    }
    // Later, not now: the card going may be the one whose signal led here.
    for (auto& [id, widget] : kept) {
        if (widget) {
            widget->hide();
            widget->deleteLater();
        }
    }
    m_extras = std::move(next);
    relayout();
    makeExtrasNear();
}

QWidget* DiffFilesView::extraWidget(const std::string& id) const
{
    for (const ExtraWidget& extra : m_extras) {
        if (extra.extra.id == id)
            return extra.widget.data();
    }
    return nullptr;
}

void DiffFilesView::scrollToFile(const std::string& path)
{
    const std::optional<std::size_t> file = fileIndex(path);
    if (!file)
        return;
    verticalScrollBar()->setValue(int(std::lround(m_layout.fileTop(*file))));
}

void DiffFilesView::setFileFolded(const std::string& path, bool folded)
{
    if (folded == isFileFolded(path))
        return;
    if (folded)
        m_folded.insert(path);
    else
        m_folded.erase(path);
    relayout();
    makeExtrasNear();
    viewport()->update();
}

bool DiffFilesView::isFileFolded(const std::string& path) const
{
    return m_folded.contains(path);
}

void DiffFilesView::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_dragging = false;
    viewport()->update();
}

void DiffFilesView::setComposing(bool composing)
{
    m_composing = composing;
    viewport()->update();
}

void DiffFilesView::clearSelection()
{
    setSelection(std::nullopt);
}

void DiffFilesView::setSelection(std::optional<LineSelection> selection)
{
    if (selection == m_selection)
        return;
    m_selection = std::move(selection);
    viewport()->update();
    emit selectionChanged();
}

std::optional<std::size_t> DiffFilesView::fileIndex(const std::string& path) const
{
    const auto found = m_fileIndexes.find(path);
    if (found == m_fileIndexes.end())
        return std::nullopt;
    return found->second;
}

std::size_t DiffFilesView::rowCount(std::size_t file) const
{
    std::size_t total = 0;
    for (const DiffHunk& hunk : m_files[file].hunks())
        total += hunk.lines().size();
    return total;
}

bool DiffFilesView::isProse(const DiffFile& file) const
{
    static const std::set<QString> proseSuffixes{QStringLiteral("md"),
                                                 QStringLiteral("markdown"),
                                                 QStringLiteral("mdx"),
                                                 QStringLiteral("txt"),
                                                 QStringLiteral("rst"),
                                                 QStringLiteral("adoc"),
                                                 QString()};
    return proseSuffixes.contains(QFileInfo(QString::fromStdString(file.path())).suffix().toLower());
}

std::shared_ptr<const DiffRenderCache::Entry> DiffFilesView::entryFor(const std::string& path)
{
    const std::optional<std::size_t> file = fileIndex(path);
    if (!file)
        return nullptr;
    auto& shown = m_shownEntries[*file];
    if (!shown)
        shown = m_cache.entry(path, m_key, m_files[*file].hunks(), isProse(m_files[*file]));
    return shown;
}

std::optional<std::size_t> DiffFilesView::extraRow(const Extra& extra) const
{
    const std::optional<std::size_t> file = fileIndex(extra.path);
    if (!file)
        return std::nullopt;
    return DiffFilesLayout::cardRow(extra.row, rowCount(*file));
}

double DiffFilesView::extraHeight(const ExtraWidget& extra) const
{
    if (!extra.widget)
        return DiffRowsPaint::cardEstimate;
    const int width = cardWidth();
    const int hint =
        extra.widget->hasHeightForWidth() ? extra.widget->heightForWidth(width) : extra.widget->sizeHint().height();
    return std::clamp(hint, extra.widget->minimumHeight(), extra.widget->maximumHeight());
}

void DiffFilesView::relayout()
{
    // The row at the top stays where it is when cards above it grow or shrink.
    const double oldScroll = verticalScrollBar()->value();
    std::optional<std::pair<std::size_t, std::optional<std::size_t>>> anchor;
    double anchorOffset = 0;
    if (const auto hit = m_layout.hit(oldScroll); hit && hit->file < m_files.size()) {
        anchor = {hit->file, hit->row};
        const std::optional<double> top = hit->row ? m_layout.rowTop(hit->file, *hit->row) : std::nullopt;
        anchorOffset = oldScroll - top.value_or(m_layout.fileTop(hit->file));
    }

    std::vector<DiffFilesLayout::FileShape> shapes(m_files.size());
    for (std::size_t index = 0; index < m_files.size(); ++index) {
        shapes[index].folded = isFileFolded(m_files[index].path());
        for (const DiffHunk& hunk : m_files[index].hunks())
            shapes[index].hunkRows.push_back(hunk.lines().size());
    }
    for (const ExtraWidget& extra : m_extras) {
        const std::optional<std::size_t> file = fileIndex(extra.extra.path);
        if (file)
            shapes[*file].cards[extra.extra.row].push_back(extraHeight(extra));
    }
    m_layout = DiffFilesLayout::Layout(shapes, DiffFilesLayout::Metrics{});
    updateScrollBars();
    if (anchor && anchor->first < m_files.size()) {
        const std::optional<double> top =
            anchor->second ? m_layout.rowTop(anchor->first, *anchor->second) : std::nullopt;
        verticalScrollBar()->setValue(int(std::lround(top.value_or(m_layout.fileTop(anchor->first)) + anchorOffset)));
    }
    placeExtras();
    placeLoadingSpinners();
    viewport()->update();
}

int DiffFilesView::contentWidth() const
{
    std::size_t widest = 0;
    for (std::size_t index = 0; index < m_files.size(); ++index) {
        if (!isFileFolded(m_files[index].path()))
            widest = std::max(widest, m_widestLine[index]);
    }
    const QFontMetricsF metrics(font());
    return DiffRowsPaint::codeLeading + int(std::ceil(double(widest) * metrics.horizontalAdvance(QLatin1Char('M'))))
        + DiffRowsPaint::codeTrailing;
}

int DiffFilesView::cardWidth() const
{
    return std::max(
        1, std::min(DiffRowsPaint::cardsMaxWidth, viewport()->width() - gutterWidth - DiffRowsPaint::cardsTrailing));
}

int DiffFilesView::codeWidth() const
{
    return std::max(200, viewport()->width() - gutterWidth);
}

void DiffFilesView::updateScrollBars()
{
    const int height = viewport()->height();
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(m_layout.height())) - height));
    verticalScrollBar()->setPageStep(height);
    // A wheel notch moves the desktop's number of lines, one row each.
    verticalScrollBar()->setSingleStep(rowHeight);
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth() - codeWidth()));
    horizontalScrollBar()->setPageStep(codeWidth());
    horizontalScrollBar()->setSingleStep(rowHeight);
}

void DiffFilesView::placeExtras()
{
    const double scroll = verticalScrollBar()->value();
    const double height = viewport()->height();
    const double spacing = m_layout.metrics().cardSpacing;
    const int width = cardWidth();
    std::map<std::pair<std::size_t, std::size_t>, double> nextTop;
    for (const ExtraWidget& extra : m_extras) {
        if (!extra.widget)
            continue;
        const std::optional<std::size_t> file = fileIndex(extra.extra.path);
        const std::optional<std::size_t> row = extraRow(extra.extra);
        const DiffFilesLayout::Block* block = file && row ? m_layout.cardsUnder(*file, *row) : nullptr;
        if (!block) {
            extra.widget->hide();
            continue;
        }
        auto [slot, fresh] = nextTop.try_emplace({*file, *row}, block->top + spacing);
        const double top = slot->second;
        const double own = extraHeight(extra);
        slot->second += own + spacing;
        extra.widget->setGeometry(gutterWidth, int(std::lround(top - scroll)), width, int(std::lround(own)));
        extra.widget->setVisible(top + own > scroll - height && top < scroll + 2 * height);
    }
}

void DiffFilesView::makeExtrasNear()
{
    const double scroll = verticalScrollBar()->value();
    const double height = std::max(1, viewport()->height());
    bool made = false;
    for (ExtraWidget& extra : m_extras) {
        if (extra.widget || !extra.extra.make)
            continue;
        const std::optional<std::size_t> file = fileIndex(extra.extra.path);
        const std::optional<std::size_t> row = extraRow(extra.extra);
        const DiffFilesLayout::Block* block = file && row ? m_layout.cardsUnder(*file, *row) : nullptr;
        if (!block || block->bottom() < scroll - height || block->top > scroll + 2 * height)
            continue;
        extra.widget = extra.extra.make(viewport());
        if (!extra.widget)
            continue;
        extra.widget->setParent(viewport());
        extra.widget->show();
        made = true;
    }
    if (made)
        relayout();
}

void DiffFilesView::noteVisibleFile()
{
    const std::optional<std::size_t> file = m_layout.fileAt(verticalScrollBar()->value());
    const QString path = file && *file < m_files.size() ? QString::fromStdString(m_files[*file].path()) : QString();
    if (path == m_visibleFile)
        return;
    m_visibleFile = path;
    if (!path.isEmpty())
        emit visibleFileChanged(path);
}

std::optional<DiffFilesView::RowHit> DiffFilesView::rowAt(QPoint viewportPoint) const
{
    const std::optional<DiffFilesLayout::Hit> hit = m_layout.hit(viewportPoint.y() + verticalScrollBar()->value());
    if (!hit || !hit->row)
        return std::nullopt;
    return RowHit{hit->file, *hit->row};
}

std::optional<QRect> DiffFilesView::rowRect(const std::string& path, std::size_t row) const
{
    const std::optional<std::size_t> file = fileIndex(path);
    const std::optional<double> top = file ? m_layout.rowTop(*file, row) : std::nullopt;
    if (!top)
        return std::nullopt;
    return QRect(0, int(std::lround(*top)) - verticalScrollBar()->value(), viewport()->width(), rowHeight);
}

std::optional<QRect> DiffFilesView::fileHeaderRect(const std::string& path) const
{
    const std::optional<std::size_t> file = fileIndex(path);
    if (!file)
        return std::nullopt;
    return QRect(0, int(std::lround(m_layout.fileTop(*file))) - verticalScrollBar()->value(), viewport()->width(),
                 int(m_layout.metrics().fileHeader));
}

void DiffFilesView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const Scheme scheme = schemeOf(*this);
    painter.fillRect(viewport()->rect(), Theme::editorBG.in(scheme));
    const double scroll = verticalScrollBar()->value();
    const double bottom = scroll + viewport()->height();
    std::map<std::size_t, std::shared_ptr<const DiffRenderCache::Entry>> painted;
    const std::vector<DiffFilesLayout::Block>& blocks = m_layout.blocks();
    for (std::size_t index = m_layout.firstBlockBelow(scroll); index < blocks.size() && blocks[index].top < bottom;
         ++index) {
        const DiffFilesLayout::Block& block = blocks[index];
        if (block.kind == DiffFilesLayout::Block::Kind::rows)
            painted[block.file] = entryFor(m_files[block.file].path());
        paintBlock(painter, block, block.top - scroll);
    }
    // Entries of files scrolled away are let go; the cache may still hold them.
    m_shownEntries = std::move(painted);
}

void DiffFilesView::paintBlock(QPainter& painter, const DiffFilesLayout::Block& block, double top)
{
    const QRectF box(0, top, viewport()->width(), block.height);
    const DiffFile& file = m_files[block.file];
    switch (block.kind) {
    case DiffFilesLayout::Block::Kind::fileHeader:
        paintFileHeader(painter, file, isFileFolded(file.path()), box);
        break;
    case DiffFilesLayout::Block::Kind::placeholder: paintPlaceholder(painter, file, box); break;
    case DiffFilesLayout::Block::Kind::hunkHeader: paintHunkHeader(painter, file.hunks()[block.hunk], box); break;
    case DiffFilesLayout::Block::Kind::rows: paintRows(painter, block, top); break;
    case DiffFilesLayout::Block::Kind::cards:
    case DiffFilesLayout::Block::Kind::gap: break;
    }
}

void DiffFilesView::paintFileHeader(QPainter& painter, const DiffFile& file, bool folded, const QRectF& box)
{
    const Scheme scheme = schemeOf(*this);
    painter.fillRect(box, Theme::fillSubtle.in(scheme));
    painter.fillRect(QRectF(box.left(), box.bottom() - 1, box.width(), 1), Theme::border.in(scheme));
    const double middle = box.center().y();
    double left = box.left() + DiffRowsPaint::headerInset;
    DiffRowsPaint::paintSymbol(painter, folded ? "chevron.right"_symbol : "chevron.down"_symbol,
                               QPointF(left + 5, middle), 10, Theme::textMuted.in(scheme));
    left += 10 + DiffRowsPaint::headerSpacing;
    DiffRowsPaint::paintSymbol(painter, "doc.text"_symbol, QPointF(left + 5.5, middle), 11,
                               Theme::textMuted.in(scheme));
    left += 11 + DiffRowsPaint::headerSpacing;

    const QFont countFont = Theme::font(11.5);
    const QFontMetricsF countMetrics(countFont);
    const QString added = QStringLiteral("+") + QString::number(file.added());
    const QString removed = DiffRowsPaint::minusSign + QString::number(file.removed());
    double right = box.right() - DiffRowsPaint::headerInset;
    painter.setFont(countFont);
    const double removedWidth = countMetrics.horizontalAdvance(removed);
    painter.setPen(Theme::State::cancelled.in(scheme));
    painter.drawText(QRectF(right - removedWidth, box.top(), removedWidth, box.height()), Qt::AlignVCenter, removed);
    right -= removedWidth + DiffRowsPaint::headerSpacing;
    const double addedWidth = countMetrics.horizontalAdvance(added);
    painter.setPen(Theme::State::merged.in(scheme));
    painter.drawText(QRectF(right - addedWidth, box.top(), addedWidth, box.height()), Qt::AlignVCenter, added);
    right -= addedWidth + DiffRowsPaint::headerSpacing;

    // The step tag and the editing mark follow the path; the path gives way when space is short.
    const QFont editingFont = Theme::font(11);
    const QString editing = file.inProgress ? m_agentName + tr(" is editing") : QString();
    const double editingWidth = file.inProgress ? QFontMetricsF(editingFont).horizontalAdvance(editing) : 0;
    const QString label = file.step ? StepTag::label(*file.step) : QString();
    const QSizeF tagSize = file.step ? QSizeF(StepTag::boxSize(label)) : QSizeF();
    const double marks = (file.step ? tagSize.width() + DiffRowsPaint::headerSpacing : 0)
        + (file.inProgress ? editingWidth + DiffRowsPaint::headerSpacing : 0);

    const QFont pathFont = Theme::monospacedFont(12);
    const QFontMetricsF pathMetrics(pathFont);
    const QString fullPath = QString::fromStdString(file.path());
    const double pathWidth = std::min(pathMetrics.horizontalAdvance(fullPath), std::max(0.0, right - left - marks));
    const QString path = pathMetrics.elidedText(fullPath, Qt::ElideMiddle, pathWidth + 1);
    painter.setFont(pathFont);
    painter.setPen(Theme::text.in(scheme));
    painter.drawText(QRectF(left, box.top(), pathWidth + 1, box.height()), Qt::AlignVCenter | Qt::AlignLeft, path);
    left += pathWidth + DiffRowsPaint::headerSpacing;
    if (file.step) {
        StepTag::paint(painter, QRectF(QPointF(left, middle - tagSize.height() / 2), tagSize), label, scheme);
        left += tagSize.width() + DiffRowsPaint::headerSpacing;
    }
    if (file.inProgress) {
        painter.setFont(editingFont);
        painter.setPen(Theme::State::building.in(scheme));
        painter.drawText(QRectF(left, box.top(), editingWidth + 1, box.height()), Qt::AlignVCenter, editing);
    }
}

DiffFilesLayout::Collapsed DiffFilesView::collapsedOf(const DiffFile& file) const
{
    return DiffFilesLayout::collapsed(file.added() + file.removed(), !m_collapsedLoadable, m_loadingFiles.contains(file.path()));
}

QRectF DiffFilesView::loadButtonRect(const QRectF& box)
{
    constexpr QSizeF size{84, 24};
    return {QPointF(box.center().x() - size.width() / 2, box.center().y() + 4), size};
}

void DiffFilesView::paintPlaceholder(QPainter& painter, const DiffFile& file, const QRectF& box)
{
    const DiffFilesLayout::Collapsed shown = collapsedOf(file);
    const QString text = QString::fromStdString(shown.text);
    painter.setFont(Theme::font(12));
    painter.setPen(Theme::textMuted.in(*this));
    if (shown.spins) {
        const QRect spinner = loadingSpinnerRect(box);
        painter.drawText(QRectF(box.left(), spinner.bottom() + 1 + 8, box.width(), box.bottom() - spinner.bottom()), Qt::AlignHCenter | Qt::AlignTop, text);
        return;
    }
    if (!shown.offersLoad) {
        painter.drawText(box, Qt::AlignCenter, text);
        return;
    }
    const QRectF button = loadButtonRect(box);
    painter.drawText(QRectF(box.left(), box.top(), box.width(), button.top() - box.top() - 4), Qt::AlignHCenter | Qt::AlignBottom, text);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::stroke.in(*this), 1));
    painter.setBrush(Theme::fill.in(*this));
    painter.drawRoundedRect(button.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.setPen(Theme::text.in(*this));
    painter.drawText(button, Qt::AlignCenter, tr("Load diff"));
    painter.restore();
}

void DiffFilesView::paintHunkHeader(QPainter& painter, const DiffHunk& hunk, const QRectF& box)
{
    const Scheme scheme = schemeOf(*this);
    painter.fillRect(box, DiffRowsPaint::withOpacity(Theme::State::planning.in(scheme), 0.05));
    double right = box.right() - DiffRowsPaint::headerInset;
    const std::optional<std::int64_t> step = hunk.step();
    if (step && *step >= 1 && std::size_t(*step) <= m_planSteps.size()) {
        const QFont stepFont = Theme::font(11);
        const QFontMetricsF metrics(stepFont);
        const QString text = metrics.elidedText(QString::fromStdString(m_planSteps[std::size_t(*step - 1)]),
                                                Qt::ElideRight, box.width() / 3);
        const double textWidth = metrics.horizontalAdvance(text);
        painter.setFont(stepFont);
        painter.setPen(Theme::textMuted.in(scheme));
        painter.drawText(QRectF(right - textWidth, box.top(), textWidth, box.height()), Qt::AlignVCenter, text);
        right -= textWidth + 5;
        const QString label = StepTag::label(*step);
        const QSizeF size = StepTag::boxSize(label);
        StepTag::paint(painter, QRectF(QPointF(right - size.width(), box.center().y() - size.height() / 2), size),
                       label, scheme);
        right -= size.width() + DiffRowsPaint::headerSpacing;
    }
    painter.setFont(Theme::monospacedFont(11));
    painter.setPen(Theme::textMuted.in(scheme));
    const double left = box.left() + DiffRowsPaint::headerInset;
    painter.drawText(QRectF(left, box.top(), std::max(0.0, right - left), box.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(hunk.header()));
}

void DiffFilesView::paintRows(QPainter& painter, const DiffFilesLayout::Block& block, double top)
{
    const DiffFile& file = m_files[block.file];
    const std::shared_ptr<const DiffRenderCache::Entry> entry =
        m_shownEntries.contains(block.file) ? m_shownEntries[block.file] : entryFor(file.path());
    const Scheme scheme = schemeOf(*this);
    const double viewportHeight = viewport()->height();
    const auto firstShown = std::size_t(std::max(0.0, std::floor(-top / rowHeight)));
    const std::size_t first = std::min(block.endRow, block.firstRow + firstShown);
    const std::size_t end =
        std::min(block.endRow, block.firstRow + std::size_t(std::ceil((viewportHeight - top) / rowHeight)));
    if (first >= end)
        return;
    const ShownRows rows{first, end, top + double(first - block.firstRow) * rowHeight};
    paintRowFills(painter, file, entry->lines(), rows, scheme);
    paintLineNumbers(painter, file, entry->lines(), rows, scheme);
    paintCode(painter, *entry, rows, scheme);
    if (!entry->prose())
        m_cache.colourLater(entry, first, end, [this] { viewport()->update(); });
    paintPlusButtons(painter, block, rows, scheme);
}

// The rows' backgrounds: picked rows in the change bar's colour, added and removed ones in their
// kind's, each run of one colour filled once.
void DiffFilesView::paintRowFills(QPainter& painter, const DiffFile& file, const std::vector<DiffLine>& lines, const ShownRows& rows, Scheme scheme)
{
    std::vector<std::optional<QColor>> gutterFills;
    std::vector<std::optional<QColor>> bars;
    std::vector<std::optional<QColor>> codeFills;
    for (std::size_t row = rows.first; row < rows.end; ++row) {
        const DiffLine& line = lines[row];
        const bool isPicked = DiffFilesLayout::picked(m_selection, file.path(), std::int64_t(row));
        const std::optional<ThemeColor> kind = DiffRowsPaint::kindColour(line.kind);
        if (isPicked) {
            gutterFills.push_back(DiffRowsPaint::withOpacity(Theme::changeBar.in(scheme), 0.3));
            bars.push_back(Theme::changeBar.in(scheme));
            codeFills.push_back(DiffRowsPaint::withOpacity(Theme::changeBar.in(scheme), 0.16));
        } else if (kind) {
            gutterFills.push_back(DiffRowsPaint::withOpacity(kind->in(scheme), 0.13));
            bars.push_back(DiffRowsPaint::withOpacity(kind->in(scheme), 0.7));
            codeFills.push_back(DiffRowsPaint::withOpacity(kind->in(scheme), 0.09));
        } else {
            gutterFills.push_back(std::nullopt);
            bars.push_back(std::nullopt);
            codeFills.push_back(std::nullopt);
        }
    }
    const double width = viewport()->width();
    DiffRowsPaint::fillRuns(painter, gutterFills, 0, gutterWidth, rows.firstTop, rowHeight);
    DiffRowsPaint::fillRuns(painter, bars, 0, 2, rows.firstTop, rowHeight);
    DiffRowsPaint::fillRuns(painter, codeFills, gutterWidth, width - gutterWidth, rows.firstTop, rowHeight);
}

// The gutter: each row's old and new line numbers and its change marker.
void DiffFilesView::paintLineNumbers(QPainter& painter, const DiffFile& file, const std::vector<DiffLine>& lines, const ShownRows& rows, Scheme scheme)
{
    painter.setFont(font());
    for (std::size_t row = rows.first; row < rows.end; ++row) {
        const DiffLine& line = lines[row];
        const double rowTop = rows.firstTop + double(row - rows.first) * rowHeight;
        const bool isPicked = DiffFilesLayout::picked(m_selection, file.path(), std::int64_t(row));
        painter.setPen((isPicked ? Theme::text : Theme::textFaint).in(scheme));
        painter.drawText(QRectF(0, rowTop, DiffRowsPaint::numberWidth - DiffRowsPaint::numberPadding, rowHeight),
                         Qt::AlignRight | Qt::AlignVCenter, DiffRowsPaint::number(line.old));
        painter.drawText(QRectF(DiffRowsPaint::numberWidth, rowTop,
                                DiffRowsPaint::numberWidth - DiffRowsPaint::numberPadding, rowHeight),
                         Qt::AlignRight | Qt::AlignVCenter, DiffRowsPaint::number(line.new_));
        const std::optional<ThemeColor> kind = DiffRowsPaint::kindColour(line.kind);
        painter.setPen(kind.value_or(Theme::textFaint).in(scheme));
        painter.drawText(QRectF(2 * DiffRowsPaint::numberWidth, rowTop, DiffRowsPaint::markerWidth, rowHeight),
                         Qt::AlignCenter, DiffRowsPaint::marker(line.kind));
    }
}

// The rows' code, scrolled sideways and clipped to the code column; coloured where the
// highlighter has reached, plain until then.
void DiffFilesView::paintCode(QPainter& painter, const DiffRenderCache::Entry& entry, const ShownRows& rows, Scheme scheme)
{
    const QFontMetricsF metrics(font());
    const double baseline = (rowHeight - metrics.height()) / 2 + metrics.ascent();
    const double width = viewport()->width();
    painter.save();
    painter.setFont(font());
    painter.setClipRect(QRectF(gutterWidth, rows.firstTop, width - gutterWidth, double(rows.end - rows.first) * rowHeight));
    const double textLeft = gutterWidth + DiffRowsPaint::codeLeading - horizontalScrollBar()->value();
    for (std::size_t row = rows.first; row < rows.end; ++row) {
        const QString text = DiffRowsPaint::fromUtf8(entry.lines()[row].text.view());
        const double y = rows.firstTop + double(row - rows.first) * rowHeight + baseline;
        const DiffRenderCache::Tokens* tokens = entry.prose() ? nullptr : entry.coloured(row);
        if (!tokens) {
            painter.setPen(Theme::text.in(scheme));
            painter.drawText(QPointF(textLeft, y), DiffRowsPaint::expandTabs(text));
            continue;
        }
        double x = textLeft;
        std::size_t index = 0;
        while (index < tokens->size()) {
            const QColor colour = SyntaxHighlighterColours::colour((*tokens)[index].token).in(scheme);
            const qsizetype start = (*tokens)[index].start;
            qsizetype length = (*tokens)[index].length;
            // Neighbouring tokens of one colour are drawn as one piece of text.
            while (index + 1 < tokens->size()
                   && SyntaxHighlighterColours::colour((*tokens)[index + 1].token).in(scheme) == colour) {
                ++index;
                length += (*tokens)[index].length;
            }
            ++index;
            const QString piece = DiffRowsPaint::expandTabs(text.mid(start, length));
            painter.setPen(colour);
            painter.drawText(QPointF(x, y), piece);
            x += metrics.horizontalAdvance(piece);
        }
    }
    painter.restore();
}

// The comment button on the gutter's edge of each row that offers one now.
void DiffFilesView::paintPlusButtons(QPainter& painter, const DiffFilesLayout::Block& block, const ShownRows& rows, Scheme scheme)
{
    const DiffFilesLayout::PlusInputs plus{m_selection,
                                           m_files[block.file].path(),
                                           m_hovered && m_hovered->file == block.file
                                               ? std::optional<std::int64_t>(std::int64_t(m_hovered->row))
                                               : std::nullopt,
                                           m_readOnly,
                                           m_dragging,
                                           m_composing};
    for (std::size_t row = rows.first; row < rows.end; ++row) {
        if (!DiffFilesLayout::showsPlus(plus, std::int64_t(row)))
            continue;
        const double centreY = rows.firstTop + double(row - rows.first) * rowHeight + rowHeight / 2.0;
        const QRectF button(gutterWidth - DiffRowsPaint::plusSize / 2.0, centreY - DiffRowsPaint::plusSize / 2.0,
                            DiffRowsPaint::plusSize, DiffRowsPaint::plusSize);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::accent.in(scheme));
        painter.drawRoundedRect(button, 4, 4);
        painter.restore();
        DiffRowsPaint::paintSymbol(painter, "plus"_symbol, button.center(), 10, Theme::onAccent.in(scheme));
    }
}

void DiffFilesView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    makeExtrasNear();
    noteVisibleFile();
}

void DiffFilesView::scrollContentsBy(int, int)
{
    placeExtras();
    placeLoadingSpinners();
    makeExtrasNear();
    noteVisibleFile();
    viewport()->update();
}

bool DiffFilesView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // A card's size hint changed.
        relayout();
        return true;
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<RowHit> row = rowAt(help->pos());
        if (row && plusHit(help->pos(), *row)) {
            const bool isPicked =
                DiffFilesLayout::picked(m_selection, m_files[row->file].path(), std::int64_t(row->row));
            QToolTip::showText(help->globalPos(), isPicked ? tr("Comment on these lines") : tr("Comment on this line"),
                               viewport());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    case QEvent::Leave: setHovered(std::nullopt); break;
    default: break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool DiffFilesView::plusHit(QPoint viewportPoint, const RowHit& row) const
{
    const std::string& path = m_files[row.file].path();
    const DiffFilesLayout::PlusInputs plus{m_selection,
                                           path,
                                           m_hovered && m_hovered->file == row.file
                                               ? std::optional<std::int64_t>(std::int64_t(m_hovered->row))
                                               : std::nullopt,
                                           m_readOnly,
                                           m_dragging,
                                           m_composing};
    if (!DiffFilesLayout::showsPlus(plus, std::int64_t(row.row)))
        return false;
    const std::optional<QRect> rect = rowRect(path, row.row);
    if (!rect)
        return false;
    const QRect button(gutterWidth - DiffRowsPaint::plusSize / 2, rect->center().y() - DiffRowsPaint::plusSize / 2,
                       DiffRowsPaint::plusSize, DiffRowsPaint::plusSize);
    return button.contains(viewportPoint);
}

void DiffFilesView::requestComment(const RowHit& row)
{
    const std::string& path = m_files[row.file].path();
    if (!DiffFilesLayout::picked(m_selection, path, std::int64_t(row.row)))
        setSelection(LineSelection{path, std::int64_t(row.row), std::int64_t(row.row)});
    emit commentRequested(*m_selection);
}

void DiffFilesView::setHovered(std::optional<RowHit> hovered)
{
    const bool same = hovered.has_value() == m_hovered.has_value()
        && (!hovered || (hovered->file == m_hovered->file && hovered->row == m_hovered->row));
    if (same)
        return;
    m_hovered = hovered;
    viewport()->update();
}

void DiffFilesView::setCollapsedFiles(bool loadable, std::set<std::string> loading)
{
    if (loadable == m_collapsedLoadable && loading == m_loadingFiles)
        return;
    m_collapsedLoadable = loadable;
    m_loadingFiles = std::move(loading);
    std::erase_if(m_loadingSpinners, [this](const auto& entry) {
        if (m_loadingFiles.contains(entry.first))
            return false;
        delete entry.second;
        return true;
    });
    for (const std::string& path : m_loadingFiles)
        if (!m_loadingSpinners.contains(path)) {
            auto* spinner = new Spinner(DiffRowsPaint::loadingSpinnerSize, viewport());
            spinner->setObjectName(QStringLiteral("diff.fileLoading"));
            spinner->hide();
            m_loadingSpinners.emplace(path, spinner);
        }
    placeLoadingSpinners();
    viewport()->update();
}

QRect DiffFilesView::loadingSpinnerRect(const QRectF& box)
{
    const int side = int(DiffRowsPaint::loadingSpinnerSize);
    return {int(std::lround(box.center().x())) - side / 2, int(std::lround(box.center().y())) - 4 - side, side, side};
}

// A spinner shows on the placeholder of each loading file that lies in view.
void DiffFilesView::placeLoadingSpinners()
{
    for (const auto& [path, spinner] : m_loadingSpinners)
        spinner->hide();
    const double scroll = verticalScrollBar()->value();
    for (const DiffFilesLayout::Block& block : m_layout.blocks()) {
        if (block.kind != DiffFilesLayout::Block::Kind::placeholder)
            continue;
        const auto found = m_loadingSpinners.find(m_files[block.file].path());
        if (found == m_loadingSpinners.end() || !collapsedOf(m_files[block.file]).spins)
            continue;
        const QRectF box(0, block.top - scroll, viewport()->width(), block.height);
        found->second->setGeometry(loadingSpinnerRect(box));
        found->second->setVisible(box.bottom() >= 0 && box.top() <= viewport()->height());
    }
}

void DiffFilesView::requestLoad(const DiffFile& file, QPoint point)
{
    if (!collapsedOf(file).offersLoad)
        return;
    const double scroll = verticalScrollBar()->value();
    for (const DiffFilesLayout::Block& block : m_layout.blocks()) {
        if (block.kind != DiffFilesLayout::Block::Kind::placeholder || &m_files[block.file] != &file)
            continue;
        if (loadButtonRect(QRectF(0, block.top - scroll, viewport()->width(), block.height)).contains(point))
            emit loadRequested(QString::fromStdString(file.path()));
        return;
    }
}

void DiffFilesView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const std::optional<DiffFilesLayout::Hit> hit = m_layout.hit(point.y() + verticalScrollBar()->value());
    if (!hit)
        return;
    const std::string& path = m_files[hit->file].path();
    if (hit->kind == DiffFilesLayout::Block::Kind::fileHeader) {
        setFileFolded(path, !isFileFolded(path));
        return;
    }
    if (hit->kind == DiffFilesLayout::Block::Kind::placeholder) {
        requestLoad(m_files[hit->file], point);
        return;
    }
    if (!hit->row || m_readOnly)
        return;
    const RowHit row{hit->file, *hit->row};
    if (plusHit(point, row)) {
        requestComment(row);
        return;
    }
    if (point.x() >= gutterWidth)
        return;
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const DiffFilesLayout::DragState next = DiffFilesLayout::dragTo(
        {m_selection, false, m_composing}, std::int64_t(row.row), path, rowCount(row.file), shift);
    m_dragging = next.dragging;
    m_composing = next.composing;
    setSelection(next.selection);
    viewport()->update();
}

void DiffFilesView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (!m_dragging || !m_selection) {
        setHovered(rowAt(point));
        return;
    }
    m_dragPoint = point;
    const bool outside = point.y() < 0 || point.y() >= viewport()->height();
    if (outside && !m_dragScroll.isActive())
        m_dragScroll.start();
    else if (!outside)
        m_dragScroll.stop();
    dragAt(point);
}

void DiffFilesView::dragScrollStep()
{
    if (!m_dragging) {
        m_dragScroll.stop();
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + (m_dragPoint.y() < 0 ? -rowHeight : rowHeight));
    dragAt(m_dragPoint);
}

// The row under the pointer of a drag under way, held to the drag's file: above its rows the
// first, below them the last.
void DiffFilesView::dragAt(QPoint viewportPoint)
{
    if (!m_selection)
        return;
    const std::optional<std::size_t> file = fileIndex(m_selection->path);
    if (!file)
        return;
    const double y = viewportPoint.y() + verticalScrollBar()->value();
    std::int64_t row = 0;
    if (const std::optional<DiffFilesLayout::Hit> hit = m_layout.hit(y); hit && hit->file == *file && hit->row)
        row = std::int64_t(*hit->row);
    else if (y < m_layout.fileTop(*file) + m_layout.metrics().fileHeader)
        row = -1;
    else if (y >= m_layout.fileTop(*file + 1) || !hit)
        row = std::int64_t(rowCount(*file));
    else
        return;
    const DiffFilesLayout::DragState next =
        DiffFilesLayout::dragTo({m_selection, true, m_composing}, row, m_selection->path, rowCount(*file), false);
    setSelection(next.selection);
}

void DiffFilesView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    m_dragScroll.stop();
    viewport()->update();
    if (m_selection && m_selection->anchor != m_selection->head)
        emit commentRequested(*m_selection);
}

void DiffFilesView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_selection) {
        clearSelection();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void DiffFilesView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        viewport()->update();
}
