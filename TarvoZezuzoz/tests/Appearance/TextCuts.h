#pragma once

// The texts a widget draws on its own (its children apart), each with the part of it that shows: a
// device that records every run of text with its box and the painter's clip instead of drawing it.
// A run that shows only in part was cut by the widget's edge or its clip, whatever drew it: a
// label, a button's style, a chip's own painting or a document.

#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTextItem>
#include <QWidget>

#include <vector>

namespace appearancetest {

struct TextRun {
    QString text;
    QFont font;
    // Where the whole run lies and the part of it that shows, in the widget's coordinates.
    QRectF box;
    QRectF shown;

    // Shows less than its width, or less than most of its height.
    bool cut() const
    {
        if (shown.isEmpty())
            return false;
        return shown.width() < box.width() - 1.5 || shown.height() < box.height() * 0.7;
    }
    bool elided() const { return text.contains(QChar(0x2026)); }
};

class TextRuns final : public QPaintDevice {
public:
    explicit TextRuns(QSize size) : m_engine(*this), m_size(size) {}

    QPaintEngine* paintEngine() const override { return &m_engine; }

    // The runs `widget` draws itself, without its children.
    static std::vector<TextRun> of(QWidget& widget)
    {
        TextRuns device(widget.size());
        widget.render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
        return std::move(device.m_runs);
    }

protected:
    int metric(PaintDeviceMetric which) const override
    {
        switch (which) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine final : public QPaintEngine {
    public:
        explicit Engine(TextRuns& owner) : QPaintEngine(AllFeatures), m_owner(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            if (item.text().trimmed().isEmpty())
                return;
            const QTransform toDevice = painter()->combinedTransform();
            const QRectF box = toDevice.mapRect(QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
            QRectF shown = box & QRectF(QPointF(0, 0), QSizeF(m_owner.m_size));
            if (painter()->hasClipping())
                shown &= toDevice.mapRect(painter()->clipBoundingRect());
            m_owner.m_runs.push_back({item.text(), item.font(), box, shown});
        }
        Type type() const override { return User; }

    private:
        TextRuns& m_owner;
    };

    mutable Engine m_engine;
    QSize m_size;
    std::vector<TextRun> m_runs;
};

} // namespace appearancetest
