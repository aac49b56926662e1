#pragma once

// The sizes QLabel gives a label whose text it lays out in a text document (rich text, Markdown or
// selectable text), measured in a document of the label's own that each width lays out once. QLabel
// sets its document to the width it is asked about, reads the size and sets the width back, laying
// the text out twice for every question, and a size hint asks three widths: a card of such labels
// laid each one's text out many times over as its page opened. The answers are QLabel's, number
// for number, so a layout places the label where it placed a QLabel; they are kept while the text,
// its format, font and alignment stay the same. A label with no selection, focus or keyboard reach
// is painted from the same document, as QLabel paints its own: QLabel laid its document out once
// more for the label's first paint, however often it had been measured.

#include <QFont>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <Qt>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QPainter;
class QTextDocument;

class LabelDocumentSizes {
public:
    LabelDocumentSizes();
    ~LabelDocumentSizes();
    LabelDocumentSizes(const LabelDocumentSizes&) = delete;
    LabelDocumentSizes& operator=(const LabelDocumentSizes&) = delete;

    // QLabel lays `label`'s text out in a document (rather than with its font's metrics).
    static bool laysOutInDocument(const QLabel& label);

    // QLabel paints the text as it lays it out, with nothing a person's selection or focus adds.
    static bool paintsDocument(const QLabel& label);
    // Paints the text as QLabel does, its frame aside, in the document measured at the label's width.
    void paint(const QLabel& label, QPainter& painter);

    QSize sizeHint(const QLabel& label);
    QSize minimumSizeHint(const QLabel& label);
    int heightForWidth(const QLabel& label, int width);

private:
    // What the document's layout depends on.
    struct Shaping {
        QString text;
        Qt::TextFormat format = Qt::PlainText;
        QFont font;
        int alignment = 0;
        friend bool operator==(const Shaping&, const Shaping&) = default;
    };

    QSize sizeForWidth(const QLabel& label, int width);
    QSizeF documentSize(const QLabel& label, int textWidth);
    void follow(const QLabel& label);

    std::optional<Shaping> m_shaping;
    std::unique_ptr<QTextDocument> m_document;
    std::vector<std::pair<int, QSizeF>> m_sizes;
};
