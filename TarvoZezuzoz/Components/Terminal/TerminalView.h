#pragma once

// The painter of a terminal screen model. Output fed through it lands in the model at once; the
// widget repaints a short while later (a delay restarted by each burst, with a cap so a steady stream
// still shows), and then only the rows that changed, each run of equal attributes in one call.
//
// It encodes the person's keys through the model (unless read-only), selects and copies text,
// scrolls back through the lines kept above the screen with the wheel, shows a link's target on
// hover and opens it on a click (http and https only). Text the program asks to put on the clipboard
// is only offered: while the person drives the session they are asked, and only their yes copies it;
// a watcher is never asked.

#include <TarvoZezuzoz/Components/Terminal/TerminalScreen.h>

#include <QFont>
#include <QPointF>
#include <QRawFont>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

class TerminalView final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds repaintDelay{4};
    static constexpr std::chrono::milliseconds repaintCap{16};
    static constexpr int wheelLines = 3;

    explicit TerminalView(TerminalScreen& screen, QWidget* parent = nullptr);

    TerminalScreen& screen() { return m_screen; }
    const TerminalScreen& screen() const { return m_screen; }

    // Output from the program.
    void feed(std::string_view bytes);
    // A new terminal: the screen, its modes and what was kept above it are cleared.
    void resetScreen();

    // Read-only: keys, pastes and clipboard writes from the program are all refused.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // The text the program last asked to put on the clipboard, while the person has not answered.
    const std::optional<QString>& clipboardOffer() const { return m_clipboardOffer; }
    // The person's answer to the offer: yes copies the text, no drops it.
    void acceptClipboardOffer();
    void declineClipboardOffer();

    // Opens a link the person clicked: the app's link opener, given by the owner; without one a click
    // opens nothing.
    void setLinkOpener(std::function<void(const QUrl&)> opener) { m_openLink = std::move(opener); }
    // Whether a link's target may be opened from terminal output at all.
    static bool opensLink(const QUrl& target);

    QSizeF cellSize() const { return m_cell; }
    // Lines scrolled back from the live screen; 0 shows the live screen.
    int scrollOffset() const { return m_scrollOffset; }
    void scrollBy(int lines);

    QString selectedText() const;
    void copySelection();

    // The rows the last paint drew, in order.
    const std::vector<int>& lastPaintedRows() const { return m_lastPaintedRows; }
    // Whether output is waiting for its repaint.
    bool repaintPending() const { return m_delay.isActive() || m_cap.isActive(); }

    QSize sizeHint() const override;

signals:
    // Bytes for the program: keys, pastes, answers to its queries.
    void typed(const QByteArray& bytes);
    void gridSizeChanged(int columns, int rows);
    void bellRang();
    void painted();
    // The program asks to put text on the clipboard (see `clipboardOffer`), or the offer went away.
    void clipboardOfferChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    using Position = TerminalScreen::Position;

    void scheduleRepaint();
    void repaintDamage();
    void offerClipboard(const QString& text);
    bool handleShortcut(QKeyEvent* event);
    void pasteClipboard();

    long long lineOfRow(int row) const;
    Position positionAt(QPointF point) const;
    QRect rowRect(int row) const;
    void updateCursorRow();
    void hover(QPointF point, QPoint globalPoint);
    void openLink(std::uint32_t link);

    void paintRow(class QPainter& painter, int row);
    void paintRuns(QPainter& painter, int row, const std::vector<TerminalScreen::Run>& runs);
    void paintSelection(QPainter& painter, int row);
    void paintCursor(QPainter& painter);
    // A font for each style, and the same font for placing glyphs by hand.
    struct Face {
        QFont font;
        QRawFont raw;
    };
    const Face& faceFor(const TerminalScreen::Style& style);
    bool paintOnGrid(QPainter& painter, const Face& face, const TerminalScreen::Run& run, QPointF origin);

    TerminalScreen& m_screen;
    bool m_readOnly = false;
    std::optional<QString> m_clipboardOffer;
    std::function<void(const QUrl&)> m_openLink;

    QFont m_font;
    std::array<std::optional<Face>, 16> m_faces;
    QSizeF m_cell;
    qreal m_ascent = 0;

    QTimer m_delay;
    QTimer m_cap;
    long long m_paintedTop = 0;
    int m_scrollOffset = 0;
    std::vector<int> m_lastPaintedRows;

    std::optional<Position> m_selectionStart;
    std::optional<Position> m_selectionEnd;
    bool m_selecting = false;
    std::uint32_t m_pressedLink = 0;
    std::uint32_t m_hoveredLink = 0;
};
