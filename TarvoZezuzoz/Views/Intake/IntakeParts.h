#pragma once

// The small views the intake screens share: the coloured tile of a request's source or a ticket's
// system, a tinted status pill, and one linked ticket with its key, title, status and whether the
// task's agent reads it.

#include <TarvoZezuzoz/Models/Intake/IntakePage.h>
#include <TarvoZezuzoz/Models/TicketLink.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QWidget>

#include <functional>
#include <string>

class QAbstractButton;

// The colour a status pill is drawn in.
ThemeColor pillColor(const IntakePage::Pill& pill);

class SourceGlyph final : public QWidget {
    Q_OBJECT

public:
    SourceGlyph(std::string icon, ThemeColor color, int size, QWidget* parent = nullptr);

    const std::string& icon() const { return m_icon; }
    static double cornerRadius(int size) { return 0.28 * size; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string m_icon;
    ThemeColor m_color;
};

class StatusPill final : public QWidget {
    Q_OBJECT

public:
    StatusPill(const QString& text, ThemeColor color, QWidget* parent = nullptr);

    void setPill(const QString& text, ThemeColor color);
    const QString& text() const { return m_text; }
    QSize sizeHint() const override;
    // A short row cuts the text with an ellipsis, its whole text in the tooltip.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString shownText() const;
    void tipWhenCut();

    QString m_text;
    ThemeColor m_color;
};

// A ticket's status as its system names it: muted text on one line, on a neutral capsule.
class TicketStatus final : public QWidget {
    Q_OBJECT

public:
    static constexpr int capsuleHeight = 17;
    static constexpr int sideInset = 6;

    TicketStatus(const QString& text, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

class TicketRow final : public QWidget {
    Q_OBJECT

public:
    // Without a toggle the eye only tells.
    TicketRow(const TicketLink& ticket, std::function<void()> toggle, QWidget* parent = nullptr);

    QAbstractButton& eye() const { return *m_eye; }
    static QString eyeHelp(const TicketLink& ticket);
    // The title is a little lighter than the key above it.
    static constexpr double titleOpacity = 0.85;

private:
    QAbstractButton* m_eye;
};
