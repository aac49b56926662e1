#pragma once

// The two buttons shared by empty screens, sheets and banners: the filled primary button on the
// accent colour, and the quiet text button in the accent colour. Both draw themselves, with no
// platform bezel, and their whole area takes clicks.

#include <TarvoZezuzoz/Platform/Icons.h>

#include <QAbstractButton>

#include <optional>

class PrimaryButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int buttonHeight = 28;
    static constexpr int sidePadding = 14;
    static constexpr int cornerRadius = 7;
    static constexpr int iconSpacing = 5;

    PrimaryButton(const QString& title, std::optional<Symbol> icon, QWidget* parent = nullptr);

    const std::optional<Symbol>& icon() const { return m_icon; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Symbol> m_icon;
};

class TextButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit TextButton(const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
