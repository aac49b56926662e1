#pragma once

// What fills the page area: the factory's loading view, the composer, the task open in full, or
// the screen of the current destination, with the goal editor laid over them while it is open.
// A page is made afresh only when what it shows changes; the page under the goal editor stays.

#include <QString>
#include <QWidget>

class AppState;
class ShellRefresh;

class DestinationRouter final : public QWidget {
    Q_OBJECT

public:
    explicit DestinationRouter(AppState& state, QWidget* parent = nullptr);

    // The page shown now and the goal editor, when open.
    QWidget* page() const { return m_page; }
    QWidget* editor() const { return m_editor; }
    void flush();

private:
    void rebuild();
    QString pageKey() const;
    QWidget* makePage();
    void holdDrawingForLayout();
    void redirectWithoutGoals();
    void placeEditor();

    AppState& m_state;
    ShellRefresh* m_refresh;
    QWidget* m_page = nullptr;
    QString m_pageKey;
    QWidget* m_editor = nullptr;
    QString m_editorKey;
};
