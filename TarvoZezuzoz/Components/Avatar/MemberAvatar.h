#pragma once

// An organisation member's picture in a rounded square, their initials underneath while it loads
// or when there is none. Pictures come only over https, through the app's photo loader, which
// bounds their size and download time.

#include <TarvoKit/Wire/Members.h>

#include <QPixmap>
#include <QUrl>
#include <QWidget>

#include <optional>
#include <string>

class MemberAvatar final : public QWidget {
    Q_OBJECT

public:
    static constexpr double cornerFactor = 0.28;

    MemberAvatar(Wire::Member member, double size, QWidget* parent = nullptr);

    // Up to two letters: the first of each of the first two words of the name, else of the login.
    static QString initials(const Wire::Member& member);
    // The address the picture is fetched from; none for anything but an https address with a host.
    static std::optional<QUrl> pictureAddress(const Wire::Member& member);

    const Wire::Member& member() const { return m_member; }
    bool hasPicture() const { return !m_picture.isNull(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Wire::Member m_member;
    double m_size;
    QPixmap m_picture;
};
