#pragma once

// A capsule `share` of the width long (never under `minimumWidth`), over a track when given one.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QWidget>

#include <optional>

namespace ReviewParts {

class CapsuleBar final : public QWidget {
public:
    CapsuleBar(double share, ThemeColor color, std::optional<ThemeColor> track, int height, double minimumWidth, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_share;
    ThemeColor m_color;
    std::optional<ThemeColor> m_track;
    double m_minimumWidth;
};

} // namespace ReviewParts
