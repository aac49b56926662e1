#pragma once

// One laid-out stretch of a preview's text: a read-only, selectable view of a QTextDocument whose
// links are real anchors, so a hover card can hit-test the document it shows. It is as tall as its
// text at its width and scrolls sideways only when a code line or a table is wider than it. Until
// its content is given it holds the room its text is expected to take, also while hidden.

#include <TarvoZezuzoz/Components/Text/MarkdownPreviewDocument.h>

#include <QTextEdit>

#include <memory>
#include <vector>

class MarkdownPreviewText final : public QTextEdit {
    Q_OBJECT

public:
    explicit MarkdownPreviewText(QWidget* parent = nullptr);

    // Takes a freshly written document and what to paint around its blocks.
    void setContent(std::unique_ptr<QTextDocument> document, std::vector<MarkdownPreviewDecoration> decorations,
        Scheme scheme);
    bool hasContent() const { return m_document != nullptr; }
    // The room held while there is no content yet.
    void setExpectedHeight(int height);
    // The link under a point of the widget, or an empty string.
    QString linkAt(const QPoint& point) const;
    const std::vector<MarkdownPreviewDecoration>& decorations() const { return m_decorations; }
    // Where a decoration is painted, in document coordinates.
    QRectF areaOf(const MarkdownPreviewDecoration& decoration) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A link was clicked: its address exactly as written in the document.
    void linkActivated(const QString& link);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fitHeight();
    void paintDecorations(QPainter& painter) const;
    void paintCodeLabel(QPainter& painter, const QRectF& frame, const QString& label) const;

    std::unique_ptr<QTextDocument> m_document;
    std::vector<MarkdownPreviewDecoration> m_decorations;
    Scheme m_scheme = Scheme::light;
    QString m_pressedLink;
};
