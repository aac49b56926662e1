#pragma once

// Every file of a diff in one scrolling column: per file a header bar (fold chevron, path, step tag,
// the editing mark, counts), then per hunk its header bar and its numbered rows, a gutter with old
// and new line numbers and the change marker beside the code, which scrolls sideways as one. Rows
// have one height and only what is in view is laid out and painted; code is coloured lazily on a
// worker. Cards (a comment composer, draft notes, review threads) sit under the rows they belong
// to as child widgets of the viewport, made only when scrolled near.

#include <TarvoZezuzoz/Models/Diff/DiffFilesLayout.h>
#include <TarvoZezuzoz/Models/Diff/DiffRenderCache.h>
#include <TarvoZezuzoz/Models/Diff/LineSelection.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <TarvoKit/Client/DiffFile.h>

#include <QAbstractScrollArea>
#include <QPointer>
#include <QTimer>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct ZezuzozTask;
class QPainter;
class Spinner;

class DiffFilesView final : public QAbstractScrollArea {
    Q_OBJECT

public:
    // A widget shown under row `row` (an index into the file's rows) of the file `path`.
    struct Extra {
        std::string id;
        std::string path;
        std::size_t row = 0;
        std::function<QWidget*(QWidget* parent)> make;
    };

    explicit DiffFilesView(QWidget* parent = nullptr);
    ~DiffFilesView() override;

    // The files of one change set named by `key`. A new key drops folds of files no longer shown and
    // a selection whose file or rows are gone.
    void setFiles(std::vector<DiffFile> files, std::string key);
    const std::vector<DiffFile>& files() const { return m_files; }
    // The task whose plan names the steps and whose agent edits files still in progress.
    void setTask(const ZezuzozTask& task);

    // Widgets under rows; a widget whose id stays is kept, the others are deleted.
    void setExtras(std::vector<Extra> extras);
    // The widget made for an extra, none while it was not scrolled near.
    QWidget* extraWidget(const std::string& id) const;

    void scrollToFile(const std::string& path);
    void setFileFolded(const std::string& path, bool folded);
    bool isFileFolded(const std::string& path) const;
    // Read-only: no "+" on rows, and the gutter ignores clicks and drags.
    void setReadOnly(bool readOnly);
    // Files listed without their hunks may be asked for them (the sample files), and these are
    // being loaded; otherwise a file without hunks has no text changes to show.
    void setCollapsedFiles(bool loadable, std::set<std::string> loading);
    bool isReadOnly() const { return m_readOnly; }
    // While a composer is open the "+" leaves the selection's last row.
    void setComposing(bool composing);

    std::optional<LineSelection> selection() const { return m_selection; }
    void clearSelection();

    // Rows, blocks and heights as laid out now, for the screen and for tests.
    const DiffFilesLayout::Layout& layout() const { return m_layout; }
    // The row under a point of the viewport, with its file.
    struct RowHit {
        std::size_t file = 0;
        std::size_t row = 0;
    };
    std::optional<RowHit> rowAt(QPoint viewportPoint) const;
    // The rectangle of a row in viewport coordinates; none for a row not laid out.
    std::optional<QRect> rowRect(const std::string& path, std::size_t row) const;
    // The rectangle of a file's header bar in viewport coordinates.
    std::optional<QRect> fileHeaderRect(const std::string& path) const;
    // The render entry of a file when it was painted or asked for.
    std::shared_ptr<const DiffRenderCache::Entry> entryFor(const std::string& path);
    DiffRenderCache& renderCache() { return m_cache; }

    static constexpr int rowHeight = 20;
    static constexpr int gutterWidth = 98;

signals:
    // The topmost file shown.
    void visibleFileChanged(const QString& path);
    void selectionChanged();
    // The "+" on a row, or a drag over several rows let go.
    void commentRequested(const LineSelection& selection);
    // "Load diff" on a file listed without its hunks.
    void loadRequested(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct ExtraWidget {
        Extra extra;
        QPointer<QWidget> widget;
    };

    void relayout();
    void updateScrollBars();
    void placeExtras();
    void makeExtrasNear();
    void noteVisibleFile();
    std::optional<std::size_t> fileIndex(const std::string& path) const;
    std::optional<std::size_t> extraRow(const Extra& extra) const;
    double extraHeight(const ExtraWidget& extra) const;
    std::size_t rowCount(std::size_t file) const;
    bool isProse(const DiffFile& file) const;
    void setSelection(std::optional<LineSelection> selection);
    void setHovered(std::optional<RowHit> hovered);
    bool plusHit(QPoint viewportPoint, const RowHit& row) const;
    void requestComment(const RowHit& row);
    void dragAt(QPoint viewportPoint);
    void dragScrollStep();
    int codeWidth() const;
    // Cards line up with the code, at most 860 wide.
    int cardWidth() const;
    int contentWidth() const;

    void paintBlock(QPainter& painter, const DiffFilesLayout::Block& block, double top);
    void paintFileHeader(QPainter& painter, const DiffFile& file, bool folded, const QRectF& box);
    void paintPlaceholder(QPainter& painter, const DiffFile& file, const QRectF& box);
    DiffFilesLayout::Collapsed collapsedOf(const DiffFile& file) const;
    void requestLoad(const DiffFile& file, QPoint point);
    // Where "Load diff" sits in a placeholder of this box.
    static QRectF loadButtonRect(const QRectF& box);
    // Where the spinner of a loading file sits in a placeholder of this box.
    static QRect loadingSpinnerRect(const QRectF& box);
    void placeLoadingSpinners();
    void paintHunkHeader(QPainter& painter, const DiffHunk& hunk, const QRectF& box);
    // The rows of a block in view, from the first one painted.
    struct ShownRows {
        std::size_t first;
        std::size_t end;
        double firstTop;
    };
    // A block's rows in the order they are drawn: fills, line numbers, code, comment buttons.
    void paintRows(QPainter& painter, const DiffFilesLayout::Block& block, double top);
    void paintRowFills(QPainter& painter, const DiffFile& file, const std::vector<DiffLine>& lines, const ShownRows& rows, Scheme scheme);
    void paintLineNumbers(QPainter& painter, const DiffFile& file, const std::vector<DiffLine>& lines, const ShownRows& rows, Scheme scheme);
    void paintCode(QPainter& painter, const DiffRenderCache::Entry& entry, const ShownRows& rows, Scheme scheme);
    void paintPlusButtons(QPainter& painter, const DiffFilesLayout::Block& block, const ShownRows& rows, Scheme scheme);

    std::vector<DiffFile> m_files;
    std::string m_key;
    std::map<std::string, std::size_t> m_fileIndexes;
    std::set<std::string> m_folded;
    std::vector<std::size_t> m_widestLine;
    std::vector<std::string> m_planSteps;
    QString m_agentName;
    DiffFilesLayout::Layout m_layout;
    DiffRenderCache m_cache;
    std::map<std::size_t, std::shared_ptr<const DiffRenderCache::Entry>> m_shownEntries;
    std::vector<ExtraWidget> m_extras;
    std::optional<LineSelection> m_selection;
    std::optional<RowHit> m_hovered;
    bool m_readOnly = false;
    bool m_collapsedLoadable = false;
    std::set<std::string> m_loadingFiles;
    std::map<std::string, Spinner*> m_loadingSpinners;
    bool m_dragging = false;
    bool m_composing = false;
    QString m_visibleFile;
    // While a drag holds the pointer above or below the rows, the rows scroll under it.
    QTimer m_dragScroll;
    QPoint m_dragPoint;
};
