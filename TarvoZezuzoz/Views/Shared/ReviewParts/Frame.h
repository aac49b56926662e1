#pragma once

// A rounded rectangle filled and outlined inside its edge, with a bar along its leading edge when
// given one.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QWidget>

#include <optional>

namespace ReviewParts {

class Frame : public QWidget {
public:
    struct Look {
        ThemeColor fill;
        std::optional<ThemeColor> outline;
        double radius = 12;
        std::optional<ThemeColor> leadingBar;
    };
    // The keyboard cursor's ring: a 2-pixel accent line inside the edge.
    void setRing(bool ring);
    bool hasRing() const { return m_ring; }
    explicit Frame(Look look, QWidget* parent = nullptr);
    void setLook(Look look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
    bool m_ring = false;
};

} // namespace ReviewParts
