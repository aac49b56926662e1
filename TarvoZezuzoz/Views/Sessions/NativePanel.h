#pragma once

// The rounded surfaces of the chat view (cards, bubbles, code blocks, the message box): a fill and
// an optional inner border, each a theme colour at an opacity, resolved in the scheme drawn in.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QFont>
#include <QWidget>

#include <optional>

struct NativeSurface {
    ThemeColor fill;
    double fillOpacity = 1;
    std::optional<ThemeColor> border;
    double borderOpacity = 1;
    double radius = 0;
};

class NativePanel : public QWidget {
    Q_OBJECT

public:
    // The size of the conversation's own words: messages, answers and what is typed.
    static constexpr double messageSize = 13.5;

    explicit NativePanel(NativeSurface surface, QWidget* parent = nullptr);

    void setSurface(NativeSurface surface);
    const NativeSurface& surface() const { return m_surface; }

    // A theme colour at an opacity, in the scheme the widget is drawn in.
    static QColor faded(ThemeColor color, const QWidget& widget, double opacity);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NativeSurface m_surface;
};
