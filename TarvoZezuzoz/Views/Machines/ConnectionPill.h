#pragma once

// How the app's live link to the factory stands, in two small views. The pill beside the machines
// title: a dot and one short line in the colour of the state (signed out, connecting, live with the
// factory's host, retrying, in need of an update). The too-new banner, shown while the factory
// sends what this version cannot read: it explains that and offers "Check for Updates", which plays
// the scripted update where one is set up and otherwise opens the product's web site, since no
// update framework runs here. Neither sends anything to the factory.

#include <TarvoZezuzoz/Models/Machines/ConnectionPillRules.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QUrl>
#include <QWidget>

#include <functional>

class AppState;
class PrimaryButton;
class ThemedLabel;

class ConnectionPill final : public QWidget {
    Q_OBJECT

public:
    explicit ConnectionPill(AppState& state, QWidget* parent = nullptr);

    const ConnectionPillRules::Pill& shown() const { return m_shown; }
    QString text() const;
    ThemeColor color() const;
    static ThemeColor colorOf(ConnectionPillRules::Tone tone);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    AppState& m_state;
    ConnectionPillRules::Pill m_shown;
};

class TooNewBanner final : public QWidget {
    Q_OBJECT

public:
    static constexpr auto explanation
        = "It sends things this version of the app can't read yet. Machines and tasks come back once you update.";
    static constexpr auto webSite = "https://tarvo.dev/zezuzoz";

    explicit TooNewBanner(AppState& state, QWidget* parent = nullptr);

    PrimaryButton* checkButton() const { return m_check; }
    ConnectionPillRules::CheckButton button() const;
    // Takes the web site to the browser; tests replace it.
    std::function<void(const QUrl&)> openUrl;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void check();

    AppState& m_state;
    PrimaryButton* m_check = nullptr;
};
