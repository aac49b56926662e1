#pragma once

// The picture of an agent kind. The two agent command lines have marks of their own, "shell" is the
// terminal symbol and any other kind a chip. Marks are single-colour shapes drawn in the colour of
// the text around them, so one drawing serves light and dark and the menu's own highlight.

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <optional>
#include <string>
#include <string_view>

// The display title of an agent kind: "Claude Code", "Codex", "Shell", any other kind capitalised.
std::string agentTitle(std::string_view kind);

namespace AgentMark {

// The logo the app carries for "claude" or "codex", read from its resources on first use and kept
// for the program's run; none for any other kind, and none while the logo is missing or unreadable
// (it is looked for again on the next call).
std::optional<QImage> bundled(std::string_view kind);
// The drawing the kind is shown with: its bundled logo when there is one, else the "terminal"
// symbol for "shell" and the "cpu" symbol for everything else.
Symbol symbol(std::string_view kind);
// The mark in one colour, `size` device-independent pixels square; a symbol in place of a logo is
// drawn at 0.85 of that size, centred.
QPixmap pixmap(std::string_view kind, double size, const QColor& color, qreal devicePixelRatio = 1);
// The mark as a menu image: drawn in the application palette's text colour, with the palette's
// highlighted and disabled text colours for those states, from the palette at the time it is drawn.
QIcon image(std::string_view kind, double size);

} // namespace AgentMark

// An agent kind's mark as a view; assistive tools read the agent's title.
class AgentIcon final : public QWidget {
    Q_OBJECT

public:
    AgentIcon(std::string agent, double size, ThemeColor color, QWidget* parent = nullptr);

    const std::string& agent() const { return m_agent; }
    void setAgent(std::string agent);
    void setColor(ThemeColor color);
    ThemeColor color() const { return m_color; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string m_agent;
    double m_size;
    ThemeColor m_color;
};
