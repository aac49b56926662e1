#pragma once

// The blocks inside an open tool card: a diff painted line by line on its added and removed
// backgrounds (not selectable, at most 240 high, scrolling inside), a block of selectable code or
// output (at most 200 high), and a middle-elided one-line label for paths and commands.

#include <TarvoZezuzoz/Models/Sessions/NativeDiffLine.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QLabel>
#include <QScrollArea>
#include <QTextEdit>

#include <optional>
#include <string>
#include <vector>

class NativeDiffLines final : public QWidget {
    Q_OBJECT

public:
    static constexpr int sidePadding = 6;

    NativeDiffLines(std::vector<NativeDiffLine> lines, std::optional<std::string> language, QWidget* parent = nullptr);

    const std::vector<NativeDiffLine>& lines() const { return m_lines; }
    int lineHeight() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintLine(QPainter& painter, const NativeDiffLine& line, int top) const;

    std::vector<NativeDiffLine> m_lines;
    std::optional<QString> m_language;
};

class NativeDiffBlock final : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int maximumHeight = 240;

    NativeDiffBlock(std::vector<NativeDiffLine> lines, std::optional<std::string> language, QWidget* parent = nullptr);

    const NativeDiffLines& content() const { return *m_lines; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();

    NativeDiffLines* m_lines;
};

class NativeCodeBlock final : public QTextEdit {
    Q_OBJECT

public:
    static constexpr int maximumHeight = 200;
    static constexpr int padding = 8;

    NativeCodeBlock(QString code, std::optional<std::string> language, QWidget* parent = nullptr);

    const QString& code() const { return m_code; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void write();
    void fitHeight();

    QString m_code;
    std::optional<QString> m_language;
};

// A one-line label that, short of room, replaces the middle of its text with an ellipsis so both
// ends stay readable; `text()` stays whole.
class NativeMiddleElidedLabel final : public QLabel {
    Q_OBJECT

public:
    NativeMiddleElidedLabel(const QString& text, ThemeColor color, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // What is drawn at the label's width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeColor m_color;
};
