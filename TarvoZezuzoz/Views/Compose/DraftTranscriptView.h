#pragma once

// The box under the AI draft card that shows what the drafting agent wrote so far, its text and its
// tool calls, 220 pixels high. While the draft runs, every new batch of lines brings the end back
// into view; once it stopped, the box stays where the person left it.

#include <TarvoZezuzoz/Models/Compose/DraftTranscript.h>

#include <QTextEdit>

class QVariantAnimation;

class DraftTranscriptView final : public QTextEdit {
    Q_OBJECT

public:
    static constexpr int boxHeight = 220;

    explicit DraftTranscriptView(QWidget* parent = nullptr);

    // Rows change only when the lines, their first number or the running flag do.
    void setLines(const std::vector<Wire::DraftLine>& lines, std::uint64_t from, bool running);
    const std::vector<DraftTranscriptRow>& rows() const { return m_rows; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void writeRows();
    void scrollToBottom(bool animated);

    std::vector<DraftTranscriptRow> m_rows;
    bool m_running = false;
    // The bottom was asked for and the text's height may still change under it (layout, resize);
    // ends when the person scrolls.
    bool m_holdBottom = false;
    bool m_shownOnce = false;
    QVariantAnimation* m_follow;
};
