#pragma once

// The diff review's compact button: its title shown as given, 26 px high, on a rounded fill, the
// accent fill when primary and enabled. It draws itself with no platform bezel and its whole area
// takes clicks.

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QAbstractButton>

class MarkdownPreview;

class SmallButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int buttonHeight = 26;
    static constexpr int sidePadding = 11;
    static constexpr double cornerRadius = 6;

    SmallButton(const QString& title, bool primary, QWidget* parent = nullptr);

    bool isPrimary() const { return m_primary; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_primary;
};

// A symbol in the muted ink, centred in a 22 px square that takes clicks; its tooltip says what
// it does.
class DiffIconButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int side = 22;
    static constexpr double glyph = 11;

    DiffIconButton(Symbol symbol, const QString& help, QWidget* parent = nullptr);

    const Symbol& symbol() const { return m_symbol; }
    QSize sizeHint() const override { return {side, side}; }

protected:
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol m_symbol;
};

// A card's ground: a rounded rectangle of the card colour with a one-pixel border of the given
// colour and a faint shadow below. Composer, note cards and thread cards stand on it.
class DiffCardFrame : public QWidget {
    Q_OBJECT

public:
    static constexpr double cornerRadius = 9;
    // Room below the card for its shadow, which the cards' layouts leave free.
    static constexpr int shadowRoom = 2;

    explicit DiffCardFrame(ThemeColor border, QWidget* parent = nullptr);

    // The colour at this opacity in both schemes.
    static ThemeColor faded(ThemeColor color, double opacity);

    // The preview's written text changes its height; the card asks for its new size then.
    void followHeightOf(MarkdownPreview& preview);

    // Drawn at this opacity, content included.
    void setCardOpacity(double opacity);
    double cardOpacity() const { return m_opacity; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeColor m_border;
    double m_opacity = 1;
};
