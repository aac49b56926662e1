#pragma once

// Small pieces of the task inspector's column: its header's icon buttons, a titled section, the
// group of one-line summaries that lead to the full page, and the footer row.

#include <TarvoZezuzoz/Platform/Icons.h>

#include <QString>
#include <QWidget>

#include <functional>

class QToolButton;
class QVBoxLayout;

namespace InspectorParts {

// The window's command that opens the selected task's full page, as this desktop writes it.
QString openFullShortcut();
// "Open full view (<shortcut>)"
QString openFullTooltip();

// A symbol in a 24 by 24 square whose whole square takes clicks.
QToolButton* iconButton(const Symbol& symbol, double glyph, const QString& tooltip, QWidget* parent);
// A small title over the content.
QWidget* titledSection(const QString& title, QWidget* content, QWidget* parent);

// Rows of icon, title and detail in one rounded box; each row takes a click.
class SummaryGroup final : public QWidget {
    Q_OBJECT

public:
    explicit SummaryGroup(QWidget* parent);

    void addRow(const Symbol& symbol, const QString& title, const QString& detail, std::function<void()> action);
    int rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_stack = nullptr;
    int m_rows = 0;
};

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
