#pragma once

// What the window shows between signing in to a factory and its first snapshot: which factory is
// being reached, why it takes long when the connection knows why, and two ways out (sign out, or
// connect to another factory). It reads only the connection's status and the factory's address.

#include <TarvoKit/Client/LiveConnection.h>

#include <boost/url/url.hpp>

#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class ThemedLabel;

class ZezuzozLoadingView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int detailMaximumWidth = 360;

    // The line under the heading: the reconnect attempt and its reason, the too-new message, or
    // why the factory refused the sign-in.
    static std::optional<QString> detail(const LiveConnection::Status& status);
    // The factory's host as written in its address; "zezuzoz" without one.
    static QString host(const std::optional<boost::urls::url>& server);
    static QString heading(const std::optional<boost::urls::url>& server);

    explicit ZezuzozLoadingView(QWidget* parent = nullptr);

    void show(const LiveConnection::Status& status, const std::optional<boost::urls::url>& server);
    using QWidget::show;

signals:
    void signOutRequested();
    void connectElsewhereRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showDetail(const std::optional<QString>& text);
    bool fadingOut() const;
    void fadeDetail(double to);

    ThemedLabel* m_heading;
    ThemedLabel* m_detail;
    QGraphicsOpacityEffect* m_detailOpacity;
    QPropertyAnimation* m_detailFade;
};
