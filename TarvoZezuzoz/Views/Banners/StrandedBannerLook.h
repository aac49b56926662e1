#pragma once

// What the stranded-session banners share: the panel tinted with the cancelled colour, their quiet
// bordered buttons, and their labels drawn as a symbol followed by a text.

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>
#include <TarvoZezuzoz/Views/Sessions/NativePanel.h>

#include <QAbstractButton>
#include <QFont>

class QHBoxLayout;
class QVBoxLayout;
class ThemedLabel;

class StrandedButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int buttonHeight = 26;
    static constexpr int cornerRadius = 7;

    // The primary button's title is semibold, the others' medium.
    StrandedButton(const QString& title, bool primary, int sidePadding, QWidget* parent = nullptr);

    bool isPrimary() const { return m_primary; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_primary;
    int m_sidePadding;
    QFont m_font;
};

namespace StrandedBannerLook {

inline constexpr int inset = 14;

// The tinted panel with its column of content, `spacing` between items.
NativePanel* panel(double radius, QWidget* parent);
QVBoxLayout* column(QWidget& panel, int spacing);
QHBoxLayout* line(int spacing);
// A symbol and its text in 11.5, both in `color`.
QWidget* symbolLabel(Symbol symbol, const QString& text, ThemeColor color, const char* name, QWidget* parent);

} // namespace StrandedBannerLook
