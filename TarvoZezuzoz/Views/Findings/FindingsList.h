#pragma once

// The explorer's list of findings: an item model over the summary's rows, drawn by a delegate, so
// many thousands of findings lay out as fast as a plain list. A click that changes a filter moves the list's
// rows along the quick spring: those that stay glide to their new places, those that come or go
// fade; the list holds its new rows at once. Typing in the search changes the rows at once.

#include <TarvoZezuzoz/Components/CutTexts.h>
#include <TarvoZezuzoz/Models/Findings/FindingsRowMotion.h>
#include <TarvoZezuzoz/Models/Findings/FindingsRules.h>

#include <TarvoKit/Wire/Statistics.h>

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class FindingsPicks;
class FindingsView;

// The shown rows of the list: positions in the summary's rows, and whether each is picked. It reads
// the rows from the explorer's summary as it stands, so a new summary needs only a new `show`.
class FindingsListModel final : public QAbstractListModel {
public:
    FindingsListModel(const Wire::StatsSummary& summary, const std::vector<std::string>& keys, const FindingsPicks& picks, QObject* parent);
    // The same rows again only repaint (and are measured again), so the list keeps its place; other
    // rows start it over.
    void show(std::vector<std::size_t> shown);
    void rowsRepaint();
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_shown.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    const FindingsRules::Row& rowAt(int shownRow) const { return recentRow(recentIndex(shownRow)); }
    const FindingsRules::Row& recentRow(std::size_t recentIndex) const { return m_summary.findings->recent[recentIndex]; }
    std::size_t recentIndex(int shownRow) const { return m_shown[std::size_t(shownRow)]; }
    // The summary's positions of the shown rows, in order.
    const std::vector<std::size_t>& shown() const { return m_shown; }
    std::size_t recentCount() const { return m_summary.findings ? m_summary.findings->recent.size() : 0; }
    const std::string& key(int shownRow) const { return m_keys[recentIndex(shownRow)]; }
    bool picked(int shownRow) const { return pickedRecent(recentIndex(shownRow)); }
    bool pickedRecent(std::size_t recentIndex) const;

private:
    const Wire::StatsSummary& m_summary;
    const std::vector<std::string>& m_keys;
    const FindingsPicks& m_picks;
    std::vector<std::size_t> m_shown;
};

// Draws one finding: the pick box, the severity dot, the text, kind and file, task and round, and
// the status badge; a click on the box picks, anywhere else opens the task.
class FindingsRowDelegate final : public QStyledItemDelegate {
public:
    // A row's height is its text's, up to three lines, and this around it: 8 above the text, then
    // the two meta lines and 2 below them.
    static constexpr int rowChrome = 44;
    static constexpr int rowHeight = rowChrome + 2 * 17;

    FindingsRowDelegate(FindingsView& view, FindingsListModel& model);

    // The rows changed: the line counts kept for them are measured again as they are laid out.
    void forgetLines() { m_linesWidth = -1; }

    // As tall as the text needs, up to three lines; each row's line count is kept for the list's
    // width, so a filter change lays out 10,000 rows without measuring a text again.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The summary's row at `recentIndex` in `option.rect`, under a hairline when it is not the first;
    // the texts it cuts short are kept in `cuts` when given, for the pointer to read them whole.
    void paintRow(QPainter* painter, const QStyleOptionViewItem& option, std::size_t recentIndex, bool hairline, CutTexts::Row* cuts = nullptr) const;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index) override;

private:
    FindingsView& m_view;
    FindingsListModel& m_model;
    mutable int m_linesWidth = -1;
    mutable int m_lineHeight = 0;
    mutable std::vector<std::uint8_t> m_lines;
    mutable CutTexts m_cuts;
};

// The list, whose rows glide, come and go along a spring when a click changes them. The model, the
// keyboard's row and the pointer are on the new rows at once; only the drawing moves. A scroll or a
// new size during the motion ends it, as the places it moves between no longer hold.
class FindingsListView final : public QListView {
public:
    explicit FindingsListView(QWidget* parent) : QListView(parent) {}

    void bind(FindingsListModel& model, FindingsRowDelegate& delegate);
    // Runs `change`, which changes the rows shown, and moves the drawing from the rows as they were
    // drawn to the rows as they are after it.
    void changeMoving(const std::function<void()>& change);
    // The rows are drawn where they are, at once.
    void stopMoving();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    using Place = FindingsRowMotion::Place;

    // What the row places hang on: the scroll and the size of the view.
    struct Placing {
        int offset = 0;
        QSize size;
        bool operator==(const Placing&) const = default;
    };

    Placing placing() const { return {verticalOffset(), viewport()->size()}; }
    // The rows the view shows now, as laid out.
    std::vector<Place> placesInView() const;
    // The rows as drawn now: in the middle of a motion, where it has them.
    std::vector<Place> drawnRows() const;
    // Where `shown` (in the summary's order) holds a row not among `inView`: before the rows in view
    // is above them.
    static FindingsRowMotion::Beyond beyond(const std::vector<std::size_t>& shown, const std::vector<Place>& inView);

    FindingsListModel* m_model = nullptr;
    FindingsRowDelegate* m_delegate = nullptr;
    std::vector<FindingsRowMotion::Move> m_moves;
    double m_position = 0;
    Placing m_placedAt;
    // Every row spans the same columns of the view.
    int m_rowLeft = 0;
    int m_rowWidth = 0;
};
