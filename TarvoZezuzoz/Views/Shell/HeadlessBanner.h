#pragma once

// In a headless run, the banner a notification would have posted, drawn by the window itself at the
// workspace's top-trailing corner so snapshots show it: the app's icon, the title in bold, the
// subtitle when there is one, and the body on at most two lines, on a card above every layer. A click
// on it is a click on the notification: the window opens its task and the banner goes.

#include <TarvoZezuzoz/Live/HeadlessNotifier.h>

#include <QRect>
#include <QWidget>

class QLabel;

class HeadlessBanner final : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardWidth = 340;
    // Space between the card and the workspace's edges.
    static constexpr int margin = 14;

    // Follows the notifier's newest banner over `workspace`.
    HeadlessBanner(HeadlessNotifier& notifier, QWidget& workspace);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Where the card lies in the banner, the rest being room for its shadow.
    QRect card() const;
    void showBanner();
    void place();

    HeadlessNotifier& m_notifier;
    QLabel* m_title;
    QLabel* m_subtitle;
    QLabel* m_body;
};
