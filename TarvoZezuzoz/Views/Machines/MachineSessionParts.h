#pragma once

// Painted parts of a machine card's sessions and agents: a rounded or capsule fill behind a row, a
// session's status dot with the halo of a working session, and one line of text that loses its
// beginning when it has too little room, as a path whose end says the most.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QFont>
#include <QString>
#include <QWidget>

#include <optional>

// A rounded rectangle in one colour at an opacity, with an optional 1-pixel outline; a capsule when
// its radius is none. Children are laid out on it as on any widget.
class MachineFill : public QWidget {
    Q_OBJECT

public:
    struct Look {
        std::optional<ThemeColor> fill;
        double fillOpacity = 1;
        std::optional<ThemeColor> stroke;
        // None draws a capsule.
        std::optional<double> radius = 9;
    };

    explicit MachineFill(Look look, QWidget* parent = nullptr);

    void setLook(Look look);
    const Look& look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

// A 7-pixel dot in the status colour; a working session's carries a halo of the same colour.
class SessionStatusDot final : public QWidget {
    Q_OBJECT

public:
    static constexpr int dotSize = 7;
    static constexpr int haloWidth = 4;

    explicit SessionStatusDot(QWidget* parent = nullptr);

    void setStatus(ThemeColor color, bool halo);
    ThemeColor color() const { return m_color; }
    bool hasHalo() const { return m_halo; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeColor m_color;
    bool m_halo = false;
};

// One line of text in a theme colour; with less room than it needs it is cut at its start with an
// ellipsis. text() stays whole.
class StartElidedText final : public QWidget {
    Q_OBJECT

public:
    StartElidedText(ThemeColor color, const QFont& font, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    // The text as drawn at the current width.
    QString shownText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeColor m_color;
    QString m_text;
};
