#pragma once

// The texts a widget or painter draws, as the painter was handed them: a device that records each
// run of text instead of drawing it, so a test sees whether a text was drawn whole or cut.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <functional>

class DrawnTexts final : public QPaintDevice {
public:
    explicit DrawnTexts(QSize size) : m_engine(*this), m_size(size) {}

    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QStringList& texts() const { return m_texts; }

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
        void drawTextItem(const QPointF&, const QTextItem& item) override { m_owner.m_texts.append(item.text()); }
        Type type() const override { return User; }

    private:
        DrawnTexts& m_owner;
    };

    mutable Engine m_engine;
    QSize m_size;
    QStringList m_texts;
};
