#include <TarvoZezuzoz/Components/PresenceTag.h>

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

using namespace SymbolLiterals;

namespace {

constexpr ThemeColor white{Rgba::white(1), Rgba::white(1)};

} // namespace

PresenceTag::PresenceTag(const Agent& person, std::optional<bool> mobile, QWidget* parent)
    : QWidget(parent), m_person(person), m_mobile(mobile.value_or(person.mobile))
{
    setFixedHeight(tagHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const QString firstName = QString::fromStdString(m_person.firstName());
    QString tip = QString::fromStdString(m_person.name);
    if (m_mobile) {
        tip = firstName;
        tip += QStringLiteral(" is looking on mobile");
    }
    setToolTip(tip);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 7, 0);
    layout->setSpacing(4);
    layout->addWidget(new AgentAvatar(m_person, 13), 0, Qt::AlignVCenter);
    auto* name = new ThemedLabel(firstName, white, Theme::font(10.5, QFont::DemiBold));
    name->setObjectName(QStringLiteral("firstName"));
    layout->addWidget(name, 0, Qt::AlignVCenter);
    if (m_mobile) {
        auto* phone = new SymbolView("iphone"_symbol, white, 9);
        phone->setObjectName(QStringLiteral("mobile"));
        phone->setAccessibleName(QStringLiteral("on mobile"));
        layout->addSpacing(-1);
        layout->addWidget(phone, 0, Qt::AlignVCenter);
    }
}

void PresenceTag::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), tagHeight / 2.0, tagHeight / 2.0);
    painter.fillPath(capsule, ThemeColor::of(m_person.color).in(*this));
}
