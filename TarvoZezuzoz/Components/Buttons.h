#pragma once

// The two buttons shared by empty screens, sheets and banners: the filled primary button on the
// accent colour, and the quiet text button in the accent colour. Both draw themselves, with no
// platform bezel, and their whole area takes clicks.
//
// The primary button also comes in the decision form of the task page's cards: 32 px high,
// stretching to the width it is given, filled with the colour of the step it takes, and never
// faded: a disabled one lies on the neutral fill with faint ink instead. Either form can be busy
// while its action is under way: a spinner takes the symbol's place, the busy title the title's,
// the fill lightens, and clicks are ignored until it is done.

#include <TarvoZezuzoz/Components/Text/KeptAdvance.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QAbstractButton>

#include <optional>

class QVariantAnimation;

class PrimaryButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int buttonHeight = 28;
    static constexpr int sidePadding = 14;
    static constexpr int cornerRadius = 7;
    static constexpr int iconSpacing = 5;

    static constexpr int decisionHeight = 32;
    static constexpr int decisionCornerRadius = 8;
    static constexpr int decisionIconSpacing = 6;
    static constexpr double busyFillOpacity = 0.7;
    static constexpr int transitionMilliseconds = 200;

    PrimaryButton(const QString& title, std::optional<Symbol> icon, QWidget* parent = nullptr);
    // The decision form, filled with `color` while enabled.
    PrimaryButton(const QString& title, std::optional<Symbol> icon, ThemeColor color, QWidget* parent = nullptr);

    const std::optional<Symbol>& icon() const { return m_icon; }
    // The fill of the decision form; absent for the accent form.
    const std::optional<ThemeColor>& color() const { return m_color; }
    bool isDecisionForm() const { return m_color.has_value(); }

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    void setBusyTitle(std::optional<QString> title);
    const std::optional<QString>& busyTitle() const { return m_busyTitle; }
    // The label shown now: the busy title while busy, when there is one, else the title.
    QString shownTitle() const;
    // Whether a click now runs the action: enabled and not busy.
    bool acceptsClicks() const { return isEnabled() && !m_busy; }

    // The fill drawn now, its opacity included, and the colour of the symbol and label.
    QColor shownFill() const;
    QColor shownInk() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool hitButton(const QPoint& position) const override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setUpForm();
    void startTransition(QColor fromFill, QString fromTitle);
    QColor restingFill() const;
    QColor restingFill(bool enabled) const;
    QColor fillBetween(const QColor& target) const;
    double glyphSize() const;
    int spacing() const;
    void updateAccessibleName();
    void paintMark(QPainter& painter, double x, const QColor& ink);
    void paintLabel(QPainter& painter, double x, const QString& label, const QColor& ink, double opacity);

    std::optional<Symbol> m_icon;
    std::optional<ThemeColor> m_color;
    bool m_busy = false;
    std::optional<QString> m_busyTitle;
    // The look the button is leaving while a transition runs, and how far it has come (0 to 1).
    QColor m_fromFill;
    QString m_fromTitle;
    double m_progress = 1;
    QVariantAnimation* m_transition = nullptr;
    double m_spinnerAngle = 0;
    QVariantAnimation* m_spin = nullptr;
    KeptAdvance m_titleAdvance;
};

class TextButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit TextButton(const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
