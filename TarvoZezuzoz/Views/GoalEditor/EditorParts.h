#pragma once

// The goal editor's own small widgets: the boxed input style, round colour cells, section cards,
// rail rows, the accent Save button that stays clickable while dimmed, and the failure line.

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
class ThemedLabel;
class SymbolView;

namespace EditorParts {

// A rounded box in the fill colour with a thin border, around one borderless text input.
class InputBox final : public QWidget {
    Q_OBJECT

public:
    InputBox(QWidget* input, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A one-line input in the editor's style, named for tests and the accessibility tree.
QLineEdit* lineInput(const QString& objectName, const QString& placeholder, QWidget* parent);
QPlainTextEdit* textInput(const QString& objectName, const QString& placeholder, QWidget* parent);
// Sets the text unless the person is typing in it.
void show(QLineEdit& input, const std::string& text);
void show(QPlainTextEdit& input, const std::string& text);

// The lock mark and a line saying who may change something.
QWidget* lockLine(const QString& objectName, ThemedLabel** text, QWidget* parent);
// Lets go of every row of the layout but the last `kept` items (a closing stretch).
void letGoRows(QBoxLayout& rows, int kept);

// A filled circle of a goal's colour.
class ColorDisc final : public QWidget {
    Q_OBJECT

public:
    ColorDisc(int diameter, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_diameter;
    QColor m_color;
};

// One 30-point colour cell: a 22-point disc, ringed while selected; the custom cell shows a
// rainbow while no custom colour is chosen.
class SwatchCell final : public QAbstractButton {
    Q_OBJECT

public:
    explicit SwatchCell(bool custom, QWidget* parent = nullptr);
    void setLook(std::optional<QColor> fill, bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override { return {30, 30}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    bool m_custom;
    std::optional<QColor> m_fill;
    bool m_selected = false;
};

// The accent button of the header: clickable whatever it looks like, dimmed while there are
// problems or a save waits.
class AccentButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit AccentButton(QWidget* parent = nullptr);
    void setDimmed(bool dimmed);
    bool isDimmed() const { return m_dimmed; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_dimmed = false;
};

// A card of the form's column: number, title, subtitle, then the section's body.
class SectionCard final : public QWidget {
    Q_OBJECT

public:
    SectionCard(int number, const QString& title, const QString& subtitle, QWidget* parent = nullptr);
    QVBoxLayout& body() const { return *m_body; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_body;
};

// A row of the section rail: a marker (the number, or a check mark once finished) and the title.
// Given less than its whole width it shows the marker alone, its title in its tooltip.
class RailRow final : public QAbstractButton {
    Q_OBJECT

public:
    // The marker between its insets, all a row without its title needs.
    static constexpr int markerWidth = 38;

    RailRow(int number, const QString& title, QWidget* parent = nullptr);
    void setFinished(bool finished);
    bool isFinished() const { return m_finished; }
    bool showsTitle() const { return width() >= sizeHint().width(); }
    QSize sizeHint() const override { return {186, 30}; }
    QSize minimumSizeHint() const override { return {markerWidth, 30}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_number;
    bool m_finished = false;
};

// The failure line under the header: a warning mark and the text, on a tinted rounded box.
class FailureLine final : public QWidget {
    Q_OBJECT

public:
    explicit FailureLine(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_text;
};

// A text that acts on a click: "Show all", "Edit in Settings → Prompts".
class LinkText final : public QAbstractButton {
    Q_OBJECT

public:
    LinkText(const QString& text, double size, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_size;
};

} // namespace EditorParts
