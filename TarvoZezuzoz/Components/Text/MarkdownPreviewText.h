#pragma once

// One laid-out stretch of a preview's text: a read-only, selectable view of a QTextDocument whose
// links are real anchors, so a hover card can hit-test the document it shows. It is as tall as its
// text at its width and scrolls sideways only when a code line or a table is wider than it. Put
// aside, hidden, it holds the room its text is expected to take at a new width.
//
// Links are reached from the keyboard too: Tab and Shift+Tab select the next or previous link of the
// text, then leave for the next widget after the last one; Return activates the selected link.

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
    // The room held while the view is put aside.
    void setExpectedHeight(int height);
    // Put aside, hidden and holding a room, so that a new width does not lay its text out now.
    void putAside(int expectedHeight);
    // Shown again and laid out at its width.
    void bringBack();
    bool isAside() const { return m_aside; }
    // The link under a point of the widget, or an empty string.
    QString linkAt(const QPoint& point) const;
    const std::vector<MarkdownPreviewDecoration>& decorations() const { return m_decorations; }
    // Where a decoration is painted, in document coordinates.
    QRectF areaOf(const MarkdownPreviewDecoration& decoration) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A link was clicked, or activated from the keyboard: its address exactly as written.
    void linkActivated(const QString& link);
    // Tab selected a link; where it lies in the view.
    void linkFocused(const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The link after `from` (or before it), as a selection over its whole text; null when none.
    QTextCursor linkFrom(int from, bool next) const;
    bool selectLinkFrom(int from, bool next);
    // The address of the link the selection covers exactly, or an empty string.
    QString selectedLink() const;
    void fitHeight();
    void paintDecorations(QPainter& painter) const;
    void paintCodeLabel(QPainter& painter, const QRectF& frame, const QString& label) const;

    std::unique_ptr<QTextDocument> m_document;
    std::vector<MarkdownPreviewDecoration> m_decorations;
    Scheme m_scheme = Scheme::light;
    QString m_pressedLink;
    bool m_aside = false;
};
