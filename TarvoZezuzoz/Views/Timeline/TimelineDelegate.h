#pragma once

// Paints the rows of a task's timeline from their layout, answers clicks on the reply buttons and the
// links, and places the open reply box. Laid-out Markdown is kept per text, size and width, so a row
// is laid out once and painting never lays it out again.

#include "TimelineRowLayout.h"

#include <QPixmap>
#include <QStyledItemDelegate>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

class QTextDocument;

class TimelineDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using ReplyBoxMaker = std::function<QWidget*(QWidget* parent, const std::string& commentID)>;

    TimelineDelegate(ReplyBoxMaker makeReplyBox, QObject* parent = nullptr);

    // What the rows are drawn with; a new scheme or width lays them out afresh.
    void setContext(TimelineRowLayout::Context context);
    void setWidth(double width);
    void setScheme(Scheme scheme);
    double width() const { return m_width; }

    TimelineRowLayout layout(const TimelineRow& row) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index) override;

signals:
    void replyClicked(const std::string& commentID);
    void linkClicked(const QUrl& link);
    void memoryClicked(const std::string& memoryID);

private:
    const QTextDocument& document(const QString& source, double baseSize, double width) const;
    void settleHeight(const TimelineRow& row, double height, const QModelIndex& index) const;
    QPixmap avatar(const Agent& agent, double size, const QWidget* widget) const;
    void paintPiece(QPainter& painter, const TimelinePiece& piece, const QWidget* widget) const;
    // The piece under `point` (in row coordinates) that takes clicks or shows help; none elsewhere.
    const TimelinePiece* pieceAt(const TimelineRowLayout& laid, QPointF point) const;

    // What a row's face was drawn for; a face drawn for another stamp is drawn again.
    struct FaceStamp {
        double width = 0;
        Scheme scheme = Scheme::light;
        qreal ratio = 1;
        // Counts the changes of what every row is drawn with (the person, the people, the memories).
        std::uint64_t look = 0;

        friend bool operator==(const FaceStamp&, const FaceStamp&) = default;
    };
    struct Face {
        FaceStamp stamp;
        QPixmap pixmap;
        std::uint64_t used = 0;
    };
    // A few screens of rows; past it the faces used longest ago go.
    static constexpr std::size_t maximumFaces = 48;

    const QPixmap& face(const TimelineRow& row, const QModelIndex& index, qreal ratio, const QWidget* widget) const;

    ReplyBoxMaker m_makeReplyBox;
    std::uint64_t m_look = 0;
    std::string m_requestVerb;
    mutable std::uint64_t m_uses = 0;
    mutable std::unordered_map<std::string, Face> m_faces;
    TimelineRowLayout::Context m_context;
    double m_width = 600;
    Scheme m_scheme = Scheme::light;
    mutable std::map<QString, std::unique_ptr<QTextDocument>> m_documents;
    mutable std::map<QString, QPixmap> m_avatars;
};
