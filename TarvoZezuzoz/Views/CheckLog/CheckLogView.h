#pragma once

// A loaded CI log: a banner naming the failed step and saying when only the end of the log came,
// over the numbered lines in a read-only, selectable monospaced text, error rows tinted. Each time
// it comes on screen with an error in the log, it scrolls so the first error has six lines above it.

#include <TarvoZezuzoz/Models/CheckLog/CheckLog.h>
#include <TarvoZezuzoz/Models/CheckLog/CheckLogLines.h>

#include <QPointer>
#include <QWidget>

#include <vector>

class QLabel;
class QPlainTextEdit;

class CheckLogView final : public QWidget {
    Q_OBJECT

public:
    explicit CheckLogView(const CheckLog& log, QWidget* parent = nullptr);

    const std::vector<CheckLogLines::Line>& lines() const { return m_lines; }
    QPlainTextEdit& text() const { return *m_text; }
    // The number of the line at the top of the visible text, from 0.
    int topLine() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeBanner(const CheckLog& log);
    // Colours follow the scheme the view is drawn in.
    void applyColors();
    void fill();
    void scrollToFirstError();

    std::vector<CheckLogLines::Line> m_lines;
    QPlainTextEdit* m_text;
    QPointer<QLabel> m_failedIcon;
};
