#pragma once

// The app update's two small views: the progress ring (the share done as an arc from twelve
// o'clock, or a turning quarter arc while the share is unknown) and the floating toast that offers
// the update, follows its download and preparation, and can be put away for that version.

#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;
class QStackedWidget;
class QVariantAnimation;
class ThemedLabel;
class Updater;
class UpdateRing;

// A toast's capsule: the raised surface with a hairline border, the ends fully rounded.
void paintToastCapsule(QWidget& toast);

class UpdateRing final : public QWidget {
    Q_OBJECT

public:
    // One turn of the quarter arc while the share is unknown.
    static constexpr int spinMilliseconds = 900;

    UpdateRing(std::optional<double> fraction, double size, double lineWidth, QWidget* parent = nullptr);

    void setFraction(std::optional<double> fraction);
    // A transparent ring keeps its place in its row and draws nothing.
    void setTransparent(bool transparent);
    bool isTransparent() const { return m_transparent; }
    const std::optional<double>& fraction() const { return m_fraction; }
    bool isSpinning() const;
    QSize sizeHint() const override;
    // The filled arc's span in Qt's sixteenths of a degree, clockwise from twelve; the share is
    // clamped to 0...1.
    static int arcSpan(double fraction);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followSpin();

    std::optional<double> m_fraction;
    double m_size;
    double m_lineWidth;
    double m_angle = 0;
    bool m_transparent = false;
    QVariantAnimation* m_spin;
};

class UpdateToastView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 440;
    static constexpr int toastHeight = 50;

    explicit UpdateToastView(Updater& updater, QWidget* parent = nullptr);

    // The install button is offered on an offer, and on a download ready to relaunch that the
    // person has not asked to install yet; the progress group shows otherwise.
    static bool offersInstall(const Updater& updater);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    Updater& m_updater;
    ThemedLabel* m_title;
    QAbstractButton* m_whatsNew;
    QStackedWidget* m_action;
    QAbstractButton* m_install;
    UpdateRing* m_ring;
    ThemedLabel* m_progress;
};
