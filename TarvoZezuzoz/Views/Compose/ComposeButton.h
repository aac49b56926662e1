#pragma once

// The composer's self-drawn buttons, one look each: the outlined starting-point chip, the filled
// "Draft with AI" capsule, the quiet discard control, the framed secondary action and the filled
// primary action with its shortcut hint. Their whole frame takes clicks.

#include <TarvoZezuzoz/Platform/Icons.h>

#include <QAbstractButton>

class ComposeButton final : public QAbstractButton {
    Q_OBJECT

public:
    enum class Look { chip, ai, discard, secondary, primary };

    ComposeButton(Look look, Symbol symbol, const QString& title, QWidget* parent = nullptr);

    Look look() const { return m_look; }
    // Shown after the title on the primary button, fainter.
    void setHint(const QString& hint);
    const QString& hint() const { return m_hint; }
    // Shows the symbol alone, the title in the tooltip, for a row too narrow for the whole button.
    void setCompact(bool compact);
    bool compact() const { return m_compact; }
    // The width the button takes with its title, compact or not.
    int wholeWidth() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Metrics {
        double titleSize;
        QFont::Weight weight;
        double glyph;
        int padding;
        int height;
        int spacing;
    };
    static Metrics metrics(Look look);
    void paintBackground(QPainter& painter) const;
    QColor ink() const;
    int hintWidth() const;

    Look m_look;
    Symbol m_symbol;
    QString m_hint;
    bool m_compact = false;
};
