#pragma once

// Small pieces of the task inspector: its header's icon buttons, the shortcut that opens the full
// page, and the footer row.

#include <TarvoZezuzoz/Platform/Icons.h>

#include <QString>
#include <QWidget>

#include <functional>

class QToolButton;

namespace InspectorParts {

// The window's command that opens the selected task's full page, as this desktop writes it.
QString openFullShortcut();
// "Open full view (<shortcut>)"
QString openFullTooltip();

// A symbol in a 24 by 24 square whose whole square takes clicks.
QToolButton* iconButton(const Symbol& symbol, double glyph, const QString& tooltip, QWidget* parent);
// "Open full view" with its shortcut; a click anywhere in the row opens the task's full page.
class FooterRow final : public QWidget {
    Q_OBJECT

public:
    FooterRow(std::function<void()> open, QWidget* parent);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_open;
};

} // namespace InspectorParts
