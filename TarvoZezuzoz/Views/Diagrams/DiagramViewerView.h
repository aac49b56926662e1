#pragma once

// One task diagram over the whole workspace: the caption and the hint above the drawing, which
// zooms by the wheel or a pinch, pans by dragging and searches its boxes (Ctrl+F, Enter for the
// next match). A search given on opening starts filled in. A click on the dimmed backdrop, the
// close button or Escape closes it; a click inside the drawing does not.

#include <QWidget>

#include <optional>
#include <string>

class AppState;
class DiagramCanvas;
class QLineEdit;
class ThemedLabel;

class DiagramViewerView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int inset = 32;

    DiagramViewerView(AppState& state, const std::string& source, const std::string& caption, const std::optional<std::string>& query,
                      QWidget* parent = nullptr);

    DiagramCanvas& canvas() const { return *m_canvas; }
    QLineEdit& search() const { return *m_search; }
    QString foundText() const;
    void openSearch();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* header(const std::string& caption);
    void searchFor(const QString& text);

    AppState& m_state;
    QWidget* m_header = nullptr;
    QLineEdit* m_search = nullptr;
    ThemedLabel* m_found = nullptr;
    QWidget* m_page = nullptr;
    DiagramCanvas* m_canvas = nullptr;
};
