#pragma once

// The picture of an AI agent: a robot head in the agent's colour with eyes and a smile cut out in the
// page colour. A face of 16 px or more has an antenna and a smile, blinks at a rhythm of its own and,
// while its agent is online, bobs its antenna; a smaller face is a plain head that never moves.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QWidget>

#include <optional>

class QPainter;
class QTimer;
class QVariantAnimation;

// When a face blinks: at every instant where (t + offset) is a whole multiple of period, t in seconds
// of the wall clock.
struct BlinkSchedule {
    double period = 3;
    double offset = 0;

    long long counter(double t) const;
    // The first blink strictly after t.
    double nextAfter(double t) const;
};

// Where each shape of a face sits in its size by size square, y downwards.
struct RobotFaceLayout {
    bool large = false;
    std::optional<QRectF> antennaStick;
    std::optional<QRectF> antennaBall;
    QRectF head;
    double headRadius = 0;
    QRectF leftEye;
    QRectF rightEye;
    // The line the eyes shut towards.
    double eyeLine = 0;
    std::optional<QRectF> smile;
    double smileLineWidth = 0;
};

class RobotFace final : public QWidget {
    Q_OBJECT

public:
    static constexpr double largeSize = 16;
    static constexpr double blinkSeconds = 0.12;
    static constexpr double bobSeconds = 0.9;

    RobotFace(ThemeColor color, double size, bool animated, bool online, QWidget* parent = nullptr);
    ~RobotFace() override;

    // `bob` from 0 (antenna at rest) to 1 (raised).
    static RobotFaceLayout layout(double size, double bob);
    // Draws the face laid out in `shapes` from the painter's origin, its eyes shut to `eyeScale`
    // of their height.
    static void draw(QPainter& painter, const RobotFaceLayout& shapes, const QColor& body, const QColor& cut, double eyeScale);

    void setOnline(bool online);
    // The desktop's wish for less motion, and the app's own (snapshots hold every robot still).
    void setReduceMotion(bool reduce);
    void setHoldStill(bool holdStill);

    bool blinks() const;
    bool bobs() const;
    bool isBobbing() const;
    const BlinkSchedule& schedule() const { return m_schedule; }
    double eyeScale() const { return m_eyeScale; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void motionChanged();
    void scheduleBlink();

    ThemeColor m_color;
    double m_size;
    bool m_animated;
    bool m_online;
    bool m_reduceMotion = false;
    bool m_holdStill = false;
    BlinkSchedule m_schedule;
    double m_eyeScale = 1;
    double m_bob = 0;
    QTimer* m_blinkTimer;
    QVariantAnimation* m_blink;
    QVariantAnimation* m_bobbing;
};
