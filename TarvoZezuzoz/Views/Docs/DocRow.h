#pragma once

// One doc wherever docs are listed: its title, open threads and when it was last edited. A click
// opens the doc; the context menu opens, renames, moves or archives it (signed in) or copies its
// link. The row changes a doc only through the factory, and shows a change once the factory says.

#include <TarvoKit/Wire/Docs.h>

#include <TarvoZezuzoz/Components/HoverRow.h>

class AppState;
class QLineEdit;
class QMenu;
class ThemedLabel;
class ThreadBadge;

class DocRow final : public HoverRow {
    Q_OBJECT
public:
    DocRow(AppState& state, Wire::Doc doc, QWidget* parent = nullptr);

    // Shows the doc as it is now; an open rename field keeps its text.
    void bind(const Wire::Doc& doc);
    const Wire::Doc& doc() const { return m_doc; }
    bool renaming() const { return m_renaming; }
    // The context menu as it would open now.
    QMenu* makeMenu(QWidget* parent);
    void startRename();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void commitRename();
    void stopRename();

    AppState& m_state;
    Wire::Doc m_doc;
    bool m_renaming = false;
    ThemedLabel* m_title;
    QLineEdit* m_field;
    ThreadBadge* m_threads;
    ThemedLabel* m_edited;
};
