#pragma once

// A factory's square icon: the server's image filling the square, or the name's monogram in white
// on the accent colour. The same drawing serves the rail's tiles (a widget) and the factory menu's
// items (an icon drawn each time the menu draws it).

#include <TarvoKit/Client/SavedZezuzoz.h>

#include <QIcon>
#include <QImage>
#include <QWidget>

class ZezuzozRecords;

class ZezuzozIconView final : public QWidget {
    Q_OBJECT

public:
    static constexpr double cornerShare = 0.27;
    static constexpr double letterShare = 0.55;

    ZezuzozIconView(QString name, QImage image, int size, QWidget* parent = nullptr);

    void setIcon(QString name, QImage image);
    const QString& name() const { return m_name; }
    const QImage& image() const { return m_image; }

    // Draws the icon into `box`: the image scaled to fill it and cropped (an image without a size
    // fills it as it is), or the monogram on `accent`, inside rounded corners.
    static void paint(QPainter& painter, const QRectF& box, const QString& name, const QImage& image, const QColor& accent);
    // The icon of a menu item, drawn at whatever size the menu draws it.
    static QIcon menuImage(const QString& name, const QImage& image, const QColor& accent);
    // The current factory shows the client's icon; another the image of its saved icon file; none
    // of either shows the monogram.
    static QImage imageOf(const ZezuzozRecords& client, const SavedZezuzoz& factory, bool current);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QImage m_image;
};
