#include "WindowPlacement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cmath>
#include <string>

namespace WindowPlacement {

QRect firstPlacement(QSize wanted, const QRect& available, QSize minimum, QMargins frame)
{
    if (available.isEmpty())
        return QRect(QPoint(), wanted);
    const QSize room = available.size().shrunkBy(frame);
    const QSize share(int(std::floor(room.width() * firstShare)), int(std::floor(room.height() * firstShare)));
    const QSize size = wanted.boundedTo(share).expandedTo(minimum.boundedTo(share));
    const QSize framed = size.grownBy(frame);
    const QPoint corner(available.left() + (available.width() - framed.width()) / 2,
                        available.top() + (available.height() - framed.height()) / 2);
    return QRect(corner + QPoint(frame.left(), frame.top()), size);
}

bool restore(QWidget& window, const DefaultsStore& defaults)
{
    const std::optional<std::string> kept = defaults.string(geometryKey);
    if (!kept)
        return false;
    const QByteArray geometry = QByteArray::fromBase64(QByteArray::fromStdString(*kept), QByteArray::AbortOnBase64DecodingErrors);
    return !geometry.isEmpty() && window.restoreGeometry(geometry);
}

void save(const QWidget& window, DefaultsStore& defaults)
{
    defaults.setString(geometryKey, window.saveGeometry().toBase64().toStdString());
    defaults.sync();
}

Keeper::Keeper(QWidget& window, DefaultsStore& defaults) : QObject(&window), m_window(window), m_defaults(defaults)
{
    window.installEventFilter(this);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        if (m_window.isVisible())
            save(m_window, m_defaults);
    });
}

bool Keeper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::Close)
        save(m_window, m_defaults);
    return QObject::eventFilter(watched, event);
}

} // namespace WindowPlacement
