#pragma once

// The task card over task references in text: on a widget that draws a document whose references
// carry "tarvo-task://" links (a Markdown preview's text, a text browser), the reference under the
// pointer opens its task's card under it after a short rest, and the pointer turns into a pointing
// hand over it. Clicks on the reference itself stay the widget's own.

#include <TarvoZezuzoz/Views/HoverCards/TaskCardHover.h>

#include <QCursor>
#include <QPoint>
#include <QPointF>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QTextDocument;
class QTextEdit;

class TaskRefHover final : public TaskCardHover {
    Q_OBJECT

public:
    // The document a widget draws now, and where in the widget the document's origin lies.
    struct ShownDocument {
        const QTextDocument* document = nullptr;
        QPointF origin;
    };

    // Adds the hover to `surface`, which draws the document `shown` tells; it lives as long as the
    // surface. The document is asked for afresh at every pointer move.
    static TaskRefHover* attach(QWidget* surface, AppState& state, std::function<ShownDocument()> shown);
    // A surface that draws many documents, a list's rows: `shownAt` tells the one under a point of
    // the surface; asked with no point (by the scripted demo), it may tell none.
    using ShownAt = std::function<ShownDocument(std::optional<QPoint>)>;
    static TaskRefHover* attachAtPoint(QWidget* surface, AppState& state, ShownAt shownAt);
    // A text view: its viewport, over its own document as it scrolls.
    static TaskRefHover* attach(QTextEdit* view, AppState& state);
    // A rich-text label: its text laid out again as the label lays it out, at every pointer move.
    static TaskRefHover* attach(QLabel* label, AppState& state);
    // The document a label draws, laid out as the label lays it out, and where the label draws it.
    static QPointF layOutAsLabel(const QLabel& label, QTextDocument& document);

    // The reference under `point` of the surface, if there is one.
    std::optional<HoverTarget> referenceAt(QPoint point) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    std::optional<HoverTarget> demoTarget(const std::string& id) const override;

private:
    TaskRefHover(QWidget& surface, AppState& state, ShownAt shown);

    // The ids of the app's tasks: only these count as references.
    QSet<QString> known() const;
    void point(std::optional<HoverTarget> target);

    ShownAt m_shown;
    bool m_pointing = false;
    QCursor m_surfaceCursor;
};
