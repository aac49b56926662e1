#pragma once

// One task diagram drawn by the app from its source: boxes, links and their labels in the theme's
// colours, light or dark as the palette it inherits. As a card's preview it fits the diagram into
// its frame, takes no scrolling and reports a click; in the viewer it zooms by the wheel or a
// pinch (about the pointer), pans by dragging and highlights the boxes a search finds, bringing
// the first into view. A source it cannot draw shows the reason above the source as plain text.

#include <TarvoZezuzoz/Models/Diagrams/DiagramLayout.h>
#include <TarvoZezuzoz/Models/Diagrams/DiagramSource.h>
#include <TarvoZezuzoz/Models/Proofs/LightboxZoom.h>

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class QPlainTextEdit;
class ThemedLabel;

class DiagramCanvas final : public QWidget {
    Q_OBJECT

public:
    enum class Mode { preview, viewer };

    DiagramCanvas(const std::string& source, Mode mode, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    // The chart drawn; none when the source could not be drawn.
    const DiagramSource::Flowchart* chart() const;
    const DiagramLayout::Layout& layout() const { return m_layout; }
    // Why the source is not drawn; empty while it is.
    QString reason() const;

    void setQuery(const QString& query);
    const std::vector<std::size_t>& matches() const { return m_matches; }
    // Brings the match after the one in view into view, round to the first.
    void showNextMatch();

    const LightboxZoom::View& zoomView() const { return m_view; }
    void zoomTo(double zoom, LightboxZoom::Size anchor);
    void panTo(LightboxZoom::Size pan);
    // Where the whole diagram lies in the canvas now.
    QRectF drawnRect() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    LightboxZoom::Size room() const;
    LightboxZoom::Size fitted() const;
    LightboxZoom::Size fromCentre(QPointF point) const;
    void showMatch(std::size_t position);
    void placeFallback();
    void paintChart(QPainter& painter) const;

    Mode m_mode;
    std::optional<DiagramSource::Flowchart> m_chart;
    DiagramLayout::Layout m_layout;
    QString m_reason;
    ThemedLabel* m_reasonLabel = nullptr;
    QPlainTextEdit* m_source = nullptr;
    std::vector<std::size_t> m_matches;
    std::size_t m_shownMatch = 0;
    LightboxZoom::View m_view;
    std::optional<QPointF> m_dragStart;
    LightboxZoom::Size m_dragFrom;
    bool m_pressed = false;
};
