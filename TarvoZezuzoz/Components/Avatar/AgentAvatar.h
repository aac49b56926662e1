#pragma once

// A person or an agent at a given size: a person is a rounded square in their colour with their
// initials (and their photo over it once one is given), an agent a tinted circle with a robot face.
// When online, a presence mark sits on the bottom-right corner: a phone when on mobile, else a dot.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QPixmap>
#include <QWidget>

#include <optional>

class QPainter;
class RobotFace;

class AgentAvatar final : public QWidget {
    Q_OBJECT

public:
    static constexpr double cornerFactor = 0.28;
    static constexpr double agentTint = 0.24;
    static constexpr double markOutline = 1.5;

    // A ring along the avatar's own shape: drawn behind it and grown outwards (a separating ring in
    // the card colour), or stroked over its edge (an outline).
    struct Ring {
        ThemeColor color;
        double width = 0;
        bool behind = false;
    };

    AgentAvatar(Agent agent, double size, bool online = false, bool mobile = false, QWidget* parent = nullptr);

    const Agent& agent() const { return m_agent; }
    double size() const { return m_size; }
    bool isOnline() const { return m_online; }
    void setRing(std::optional<Ring> ring);
    // The photo drawn over the initials, cropped to the square; a null pixmap leaves the initials.
    void setPhoto(const QPixmap& photo);
    RobotFace* robotFace() const { return m_face; }

    // Where the face square sits inside the widget: room is left around it for rings and the mark.
    double margin() const { return m_margin; }
    QRectF faceRect() const;
    // Where the face square of an avatar of `size` sits with `margin` around it.
    static QRectF faceRectFor(double size, double margin);

    // What an avatar draws: its face square sits `margin` in from the top left.
    struct Drawing {
        const Agent& agent;
        double size = 0;
        double margin = 0;
        bool online = false;
        bool mobile = false;
        std::optional<Ring> ring;
        QPixmap photo;
    };
    // Draws the avatar in `scheme` from the painter's origin, all but an agent's robot face, which
    // is its `RobotFace`'s to draw.
    static void draw(QPainter& painter, const Drawing& drawing, Scheme scheme);

    // The room kept around the face: for the presence mark, or for a ring grown outwards.
    static double marginFor(bool online, const std::optional<Ring>& ring);
    // The side of the square an avatar of `size` takes with `margin` around its face.
    static int sideFor(double size, double margin);

    static double presenceDotDiameter(double size);
    // The side e of the mobile mark: the glyph box is 0.78 e wide and e high.
    static double mobileMarkExtent(double size);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Agent m_agent;
    double m_size;
    bool m_online;
    bool m_mobile;
    double m_margin = 0;
    std::optional<Ring> m_ring;
    QPixmap m_photo;
    RobotFace* m_face = nullptr;
};
