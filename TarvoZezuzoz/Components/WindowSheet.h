#pragma once

// A dialog shown as a sheet inside its window, whatever the window manager does with dialogs: the
// window dimmed behind a backdrop that takes the clicks meant for the page, and the dialog on the
// app's card surface, centred and kept inside the window as the window resizes. The dialog keeps
// its own keys (Return for its default button, Escape to cancel); when it finishes or goes, the
// backdrop goes with it.

#include <QDialog>
#include <QPointer>
#include <QWidget>

class WindowSheet final : public QWidget {
    Q_OBJECT

public:
    // The room kept between the card and the window's edges.
    static constexpr int margin = 24;
    static constexpr double cornerRadius = 12;

    // Opens `dialog` as a sheet over `window`; the dialog becomes a child of the sheet's card.
    static WindowSheet* present(QDialog& dialog, QWidget& window);
    // A window that goes takes its sheet and the dialog on it; the dialog's going then finds no
    // sheet to take away.
    ~WindowSheet() override;

    QDialog* dialog() const { return m_dialog; }
    QWidget* card() const { return m_card; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    WindowSheet(QDialog& dialog, QWidget& window);
    void place();
    void focusFirstField();
    // Takes the sheet away in the next pass of the event loop, once its dialog finished or went.
    void leaveSoon();
    void pictureLeaving();
    void leave();

    QPointer<QDialog> m_dialog;
    // Read when the sheet opens: closing clears the attribute and leaves a deletion for later that a
    // caller's wait may never run.
    bool m_dialogGoesWhenClosed;
    QWidget* m_card;
};
