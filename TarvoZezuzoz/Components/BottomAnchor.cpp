#include <TarvoZezuzoz/Components/BottomAnchor.h>

#include <TarvoZezuzoz/Platform/DefaultsStore.h>

#include <QAbstractScrollArea>
#include <QScrollBar>

BottomAnchor& BottomAnchor::attach(QAbstractScrollArea& area)
{
    return *new BottomAnchor(*area.verticalScrollBar());
}

BottomAnchor* BottomAnchor::attachIfAsked(QAbstractScrollArea& area, const DefaultsStore& defaults)
{
    return asked(defaults.string(settingKey)) ? &attach(area) : nullptr;
}

BottomAnchor::BottomAnchor(QScrollBar& bar) : QObject(&bar)
{
    setObjectName(QStringLiteral("BottomAnchor"));
    connect(&bar, &QScrollBar::rangeChanged, this, [this, &bar](int, int maximum) {
        if (m_holding)
            bar.setValue(maximum);
    });
    connect(&bar, &QScrollBar::actionTriggered, this, [this] { m_holding = false; });
    bar.setValue(bar.maximum());
}
