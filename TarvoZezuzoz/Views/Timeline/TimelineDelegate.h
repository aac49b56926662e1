#pragma once

// Paints the rows of a task's timeline from their layout, answers clicks on the reply buttons and the
// links, and places the open reply box. Laid-out Markdown is kept per text, size and width, so a row
// is laid out once and painting never lays it out again.

#include "TimelineRowLayout.h"

#include <QPixmap>
#include <QStyledItemDelegate>

#include <functional>
#include <map>
#include <memory>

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

private:
    const QTextDocument& document(const QString& source, double baseSize, double width) const;
    void settleHeight(const TimelineRow& row, double height, const QModelIndex& index) const;
    QPixmap avatar(const Agent& agent, double size, const QWidget* widget) const;
    void paintPiece(QPainter& painter, const TimelinePiece& piece, const QWidget* widget) const;
    // The piece under `point` (in row coordinates) that takes clicks or shows help; none elsewhere.
    const TimelinePiece* pieceAt(const TimelineRowLayout& laid, QPointF point) const;

    ReplyBoxMaker m_makeReplyBox;
    TimelineRowLayout::Context m_context;
    double m_width = 600;
    Scheme m_scheme = Scheme::light;
    mutable std::map<QString, std::unique_ptr<QTextDocument>> m_documents;
    mutable std::map<QString, QPixmap> m_avatars;
};
