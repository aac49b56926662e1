#pragma once

// One task diagram over the whole workspace: the caption and the hint above the diagram's page,
// which zooms by the wheel, a pinch or Ctrl +/-, pans by dragging and searches its labels (Ctrl+F,
// Enter for the next match) in its own script; the page was built when the viewer was opened, with
// the search to start with. A click on the dimmed backdrop, the close button or Escape closes it; a
// click inside the page does not.

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <string>

class AppState;
class SandboxedPage;

class DiagramViewerView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int inset = 32;

    DiagramViewerView(AppState& state, const std::string& html, const std::string& caption, QWidget* parent = nullptr);

    SandboxedPage& page() const { return *m_page; }
    // Opens the page's search box and puts the typing there.
    void openSearch();
    // Whether a picture of the page shows its diagram, or why it cannot be drawn: a picture taken
    // before shows an empty frame.
    bool drawn() const { return m_drawn; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* header(const std::string& caption);
    void pageSaysDrawn();
    void lookForThePicture();

    AppState& m_state;
    QWidget* m_header = nullptr;
    QWidget* m_frame = nullptr;
    SandboxedPage* m_page = nullptr;
    bool m_drawn = false;
    // Since the page said it is drawn; the engine's frame that shows it can come later.
    QElapsedTimer m_said;
    QTimer m_look;
};
