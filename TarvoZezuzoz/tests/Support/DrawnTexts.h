#pragma once

// The texts a widget or painter draws, as the painter was handed them: a device that records each
// run of text, with its box and the painter's clip, instead of drawing it, so a test sees whether a
// text was drawn whole or cut, whatever drew it: a label, a button's style, a chip's own painting
// or a document.

#include <QColor>
#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTextItem>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <vector>

struct DrawnRun {
    QString text;
    QFont font;
    // Where the whole run lies and the part of it that shows, in the device's coordinates.
    QRectF box;
    QRectF shown;
    // The pen it was drawn with.
    QColor ink;
};

class DrawnTexts final : public QPaintDevice {
public:
    explicit DrawnTexts(QSize size) : m_engine(*this), m_size(size) {}

    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<DrawnRun>& runs() const { return m_runs; }
    QStringList texts() const
    {
        QStringList texts;
        for (const DrawnRun& run : m_runs)
            texts.append(run.text);
        return texts;
    }

    static QStringList of(QWidget& widget)
    {
        DrawnTexts device(widget.size());
        widget.render(&device);
        return device.texts();
    }

    static QStringList of(QSize size, const std::function<void(QPainter&)>& paint)
    {
        DrawnTexts device(size);
        QPainter painter(&device);
        paint(painter);
        painter.end();
        return device.texts();
    }

    // The runs `widget` draws itself, without its children.
    static std::vector<DrawnRun> ownRunsOf(QWidget& widget)
    {
        DrawnTexts device(widget.size());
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
        explicit Engine(DrawnTexts& owner) : QPaintEngine(AllFeatures), m_owner(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            const QTransform toDevice = painter()->combinedTransform();
            const QRectF box = toDevice.mapRect(QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
            QRectF shown = box & QRectF(QPointF(0, 0), QSizeF(m_owner.m_size));
            if (painter()->hasClipping())
                shown &= toDevice.mapRect(painter()->clipBoundingRect());
            m_owner.m_runs.push_back({item.text(), item.font(), box, shown, painter()->pen().color()});
        }
        Type type() const override { return User; }

    private:
        DrawnTexts& m_owner;
    };

    mutable Engine m_engine;
    QSize m_size;
    std::vector<DrawnRun> m_runs;
};
