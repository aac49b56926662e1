#pragma once

// The pictures a task's mockups are drawn with: a browser frame around a page, the sample app's
// drawn screens (as mocked and as built, with numbered callouts), a terminal transcript, the
// numbered callout dot and the dotted backdrop. They keep no state and take no input; the drawn
// screens and the terminal keep their own colours in both schemes.

#include <TarvoZezuzoz/Models/Mockup.h>

#include <QWidget>

#include <string>
#include <vector>

class CalloutDot final : public QWidget {
    Q_OBJECT

public:
    explicit CalloutDot(int number, QWidget* parent = nullptr);
    int number() const { return m_number; }
    static void paint(QPainter& painter, QPointF centre, int number, const QColor& fill);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_number;
};

// An address bar over the content; the address is only shown, never loaded.
class BrowserFrame final : public QWidget {
    Q_OBJECT

public:
    BrowserFrame(const std::string& url, QWidget* content, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_url;
};

class MockScreen final : public QWidget {
    Q_OBJECT

public:
    MockScreen(std::string screen, bool built, bool callouts, bool compact, QWidget* parent = nullptr);

    // The callout numbers the screen draws, in drawing order.
    static std::vector<int> pins(const std::string& screen, bool callouts);
    // The texts that differ between the mockup and the built screen.
    static std::vector<std::string> texts(const std::string& screen, bool built);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void login(QPainter& painter, bool locked);
    void sessions(QPainter& painter, bool confirm);
    void passkeys(QPainter& painter);
    void pin(QPainter& painter, const QRectF& on, int number);

    std::string m_screen;
    bool m_built;
    bool m_callouts;
    bool m_compact;
};

class TerminalMock final : public QWidget {
    Q_OBJECT

public:
    explicit TerminalMock(std::vector<TermMockLine> lines, QWidget* parent = nullptr);
    static QColor color(TermMockLine::Style style);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<TermMockLine> m_lines;
};

// The canvas's backdrop: dots on a 14-point grid over the subtle fill, drawn in one pass over
// `area` in `widget`'s scheme by the surface it lies under, so that what stands on it casts its
// shadow over the dots.
namespace DotGrid {
void paint(QPainter& painter, const QRectF& area, const QWidget& widget);
}
