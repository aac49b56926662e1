#pragma once

// Draws one overview row straight onto the painter, so a lane of thousands of tasks costs only the
// rows on screen: a drag handle in the reorderable lanes, the queue place or the state's symbol, the
// id, the title with its next step or its progress, a scheduled start, the effort and the people.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

class AppState;
struct ZezuzozTask;

class OverviewRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int rowHeight = 40;

    struct Look {
        // Queue rows show their place from 1.
        bool numbered = false;
        bool draggable = false;
        bool showsProgress = false;
    };

    OverviewRowDelegate(AppState& state, Look look, QObject* parent = nullptr);

    // The row under the pointer and the row a dragged task would go ahead of; -1 for none.
    void setHovered(int row) { m_hovered = row; }
    void setTargeted(int row) { m_targeted = row; }
    int targeted() const { return m_targeted; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Over the effort chip: "Part of the <effort> effort".
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index) override;
    // Where a row of `rect` shows the task's effort chip, left of its people; none without one.
    std::optional<QRectF> effortChipRect(const QRect& rect, const ZezuzozTask& task) const;
    // The task's row changed: its face is drawn afresh.
    void forget(const std::string& id);
    void forgetAll();

private:
    // What a row's face was drawn for; a face drawn for another key is drawn again.
    struct FaceKey {
        // The queue place shown (numbered lanes only), else -1.
        int place = -1;
        bool hovered = false;
        bool selected = false;
        bool targeted = false;
        QSize size;
        Scheme scheme = Scheme::light;
        qreal ratio = 1;

        friend bool operator==(const FaceKey&, const FaceKey&) = default;
    };
    struct Face {
        FaceKey key;
        QPixmap pixmap;
    };
    // A screen of rows several times over; past it the faces start again.
    static constexpr std::size_t maximumFaces = 64;

    void paintFace(QPainter& painter, const QRect& rect, const ZezuzozTask& task, const FaceKey& key) const;
    int paintLeading(QPainter& painter, const QRect& rect, const ZezuzozTask& task, int row, bool hovered, Scheme scheme) const;
    int paintTrailing(QPainter& painter, const QRect& rect, const ZezuzozTask& task, Scheme scheme) const;
    void paintLines(QPainter& painter, const QRect& box, const ZezuzozTask& task, Scheme scheme) const;

    AppState& m_state;
    Look m_look;
    int m_hovered = -1;
    int m_targeted = -1;
    mutable std::unordered_map<std::string, Face> m_faces;
};
