#pragma once

// The quiet bordered button beside a primary action: its title in the text colour on a neutral fill,
// outlined, 28 px high, with its symbol before the title when it has one. In the decision form of the task page's cards it is 32 px high, stretches to
// the width it is given and is drawn at half opacity while disabled, the fade easing in and out.

#include <TarvoZezuzoz/Components/Text/KeptAdvance.h>
#include <TarvoZezuzoz/Platform/Icons.h>

#include <QAbstractButton>

#include <optional>

class QVariantAnimation;

class SecondaryButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int buttonHeight = 28;
    static constexpr int sidePadding = 12;
    static constexpr int cornerRadius = 7;
    static constexpr int iconSize = 11;
    static constexpr int iconSpacing = 5;

    static constexpr int decisionHeight = 32;
    static constexpr int decisionSidePadding = 14;
    static constexpr int decisionCornerRadius = 8;
    static constexpr double decisionDisabledOpacity = 0.5;
    static constexpr int transitionMilliseconds = 200;

    enum class Form { compact, decision };

    explicit SecondaryButton(const QString& title, QWidget* parent = nullptr);
    SecondaryButton(const QString& title, Form form, QWidget* parent = nullptr);

    Form form() const { return m_form; }
    void setSymbol(std::optional<Symbol> symbol);
    const std::optional<Symbol>& symbol() const { return m_symbol; }
    // The opacity the whole button is drawn at now.
    double shownOpacity() const { return m_opacity; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    double restingOpacity() const;
    // The room the symbol and its gap take before the title.
    int symbolRoom() const;

    Form m_form;
    std::optional<Symbol> m_symbol;
    double m_opacity = 1;
    QVariantAnimation* m_fade = nullptr;
    KeptAdvance m_titleAdvance;
};
