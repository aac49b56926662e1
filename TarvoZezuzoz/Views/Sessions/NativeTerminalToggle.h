#pragma once

// The switch between the chat and the terminal of a live session: two segments, "Native" and
// "Terminal". Choosing one only tells the host, which keeps the choice.

#include <TarvoZezuzoz/Models/Sessions/SessionViewMode.h>

#include <QWidget>

class AppState;
class QAbstractButton;
class QButtonGroup;

class NativeTerminalToggle final : public QWidget {
    Q_OBJECT

public:
    explicit NativeTerminalToggle(SessionViewMode mode, AppState* state = nullptr, QWidget* parent = nullptr);

    SessionViewMode mode() const { return m_mode; }
    // Shows the mode without telling.
    void setMode(SessionViewMode mode);
    QAbstractButton* segment(SessionViewMode mode) const;

signals:
    void modeChosen(SessionViewMode mode);

private:
    void choose(SessionViewMode mode);

    SessionViewMode m_mode;
    QButtonGroup* m_group = nullptr;
};
