#pragma once

// The top bar's appearance switch: shows the stored choice and, on a click, stores the next one in
// the order system, light, dark, passing over a choice that would look like what is shown, so that
// every click changes what the person sees. Applying it is the theme switcher's work.

#include <TarvoZezuzoz/Platform/Appearance.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QAbstractButton>

class AppearanceButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int side = 30;
    static constexpr double glyphSize = 13;

    explicit AppearanceButton(AppearanceSetting& setting, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // "Appearance: " and the raw value with its first letter capitalised.
    static QString tooltip(Appearance appearance);
    static Symbol symbolFor(Appearance appearance);
    // The choice a click stores while `current` is stored and `shown` is the scheme on screen.
    static Appearance next(Appearance current, Scheme shown);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showSetting();

    AppearanceSetting& m_setting;
};
