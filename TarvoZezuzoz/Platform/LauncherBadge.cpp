#include <TarvoZezuzoz/Platform/LauncherBadge.h>

#include <QApplication>
#include <QDBusMessage>
#include <QPainter>
#include <QVariantMap>

LauncherBadge::LauncherBadge(Options options, QObject* parent)
    : QObject(parent), m_bus(std::move(options.bus)), m_headless(options.headless), m_baseIcon(std::move(options.baseIcon)),
      m_trace(options.defaults, std::move(options.now))
{
}

std::optional<QString> LauncherBadge::label(int count)
{
    if (count < 1)
        return std::nullopt;
    if (count > 99)
        return QStringLiteral("99+");
    return QString::number(count);
}

int LauncherBadge::count(int myInboxItems, int myHandRaises, bool signedIn, bool enabled)
{
    if (!signedIn || !enabled)
        return 0;
    return myInboxItems + myHandRaises;
}

bool LauncherBadge::isEnabled(const UserDefaults& defaults)
{
    return defaults.data(enabledKey) != std::optional<std::string>("false");
}

QIcon LauncherBadge::badged(const QIcon& base, const QString& label)
{
    constexpr int side = 256;
    QPixmap canvas = base.pixmap(side, side);
    if (canvas.isNull()) {
        canvas = QPixmap(side, side);
        canvas.fill(Qt::transparent);
    }
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = QApplication::font();
    font.setPixelSize(side * 22 / 100);
    font.setBold(true);
    painter.setFont(font);
    const int textWidth = painter.fontMetrics().horizontalAdvance(label);
    const int height = side * 34 / 100;
    const QRectF pill(side - qMax(height, textWidth + height / 2), 0, qMax(height, textWidth + height / 2), height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xE5, 0x3E, 0x3E));
    painter.drawRoundedRect(pill, height / 2.0, height / 2.0);
    painter.setPen(Qt::white);
    painter.drawText(pill, Qt::AlignCenter, label);
    painter.end();
    return QIcon(canvas);
}

void LauncherBadge::apply(int count)
{
    const std::optional<QString> text = label(count);
    if (m_shown && *m_shown == text)
        return;
    m_shown = text;
    QString line = QStringLiteral("badge ");
    line += text.value_or(QStringLiteral("none"));
    m_trace.log(line);
    if (m_headless)
        return;
    announce(count, text.has_value());
    showOnWindowIcon();
}

void LauncherBadge::setBaseIcon(const QIcon& icon)
{
    m_baseIcon = icon;
    if (!m_headless)
        showOnWindowIcon();
}

void LauncherBadge::showOnWindowIcon()
{
    if (m_baseIcon.isNull())
        return;
    const std::optional<QString> text = m_shown ? *m_shown : std::nullopt;
    QApplication::setWindowIcon(text ? badged(m_baseIcon, *text) : m_baseIcon);
}

void LauncherBadge::announce(int count, bool visible)
{
    if (!m_bus.isConnected())
        return;
    QDBusMessage update = QDBusMessage::createSignal(QString::fromLatin1(entryPath), QString::fromLatin1(entryInterface),
                                                     QStringLiteral("Update"));
    QVariantMap properties;
    properties.insert(QStringLiteral("count"), QVariant::fromValue(qint64(visible ? count : 0)));
    properties.insert(QStringLiteral("count-visible"), visible);
    update << QString::fromLatin1(desktopEntryUri) << properties;
    m_bus.send(update);
}
