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
    connect(this, &QAbstractButton::clicked, this, [this] { m_setting.set(next(m_setting.value(), schemeOf(*this))); });
    connect(&m_setting, &AppearanceSetting::changed, this, &AppearanceButton::showSetting);
    showSetting();
}

// Only the desktop's own setting can look like a pinned scheme; a pinned scheme the desktop may
// share is never passed over, as the desktop's scheme is not known here.
Appearance AppearanceButton::next(Appearance current, Scheme shown)
{
    const Appearance following = nextAppearance(current);
    const bool looksTheSame = current == Appearance::system
                              && following == (shown == Scheme::dark ? Appearance::dark : Appearance::light);
    return looksTheSame ? nextAppearance(following) : following;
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
