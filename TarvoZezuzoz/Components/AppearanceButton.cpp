#include <TarvoZezuzoz/Components/AppearanceButton.h>

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>

using namespace SymbolLiterals;

Symbol AppearanceButton::symbolFor(Appearance appearance)
{
    switch (appearance) {
    case Appearance::light:
        return "sun.max"_symbol;
    case Appearance::dark:
        return "moon"_symbol;
    case Appearance::system:
        break;
    }
    return "circle.lefthalf.filled"_symbol;
}

AppearanceButton::AppearanceButton(AppearanceSetting& setting, QWidget* parent) : QAbstractButton(parent), m_setting(setting)
{
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] { m_setting.set(nextAppearance(m_setting.value())); });
    connect(&m_setting, &AppearanceSetting::changed, this, &AppearanceButton::showSetting);
    showSetting();
}

QSize AppearanceButton::sizeHint() const
{
    return {side, side};
}

QString AppearanceButton::tooltip(Appearance appearance)
{
    QString raw = QString::fromLatin1(rawValue(appearance).data(), qsizetype(rawValue(appearance).size()));
    raw[0] = raw[0].toUpper();
    return QStringLiteral("Appearance: ") + raw;
}

void AppearanceButton::showSetting()
{
    setToolTip(tooltip(m_setting.value()));
    setAccessibleName(toolTip());
    update();
}

void AppearanceButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPointF origin((side - glyphSize) / 2, (side - glyphSize) / 2);
    painter.drawPixmap(origin, Icons::pixmap(symbolFor(m_setting.value()), Theme::textMuted.in(*this), glyphSize,
                                             devicePixelRatioF()));
}
