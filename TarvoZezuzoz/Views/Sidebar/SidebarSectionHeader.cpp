#include "SidebarSectionHeader.h"

#include <TarvoZezuzoz/Components/ChromeButton.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>

using namespace SymbolLiterals;

SidebarSectionHeader::SidebarSectionHeader(const QString& title, const QString& tooltip, std::function<void()> add,
                                           std::function<bool()> available, QWidget* parent)
    : QWidget(parent), m_available(std::move(available))
{
    setObjectName(QStringLiteral("sidebar.section.") + title);
    ChromeButton::Face face;
    face.symbol = "plus"_symbol;
    face.symbolSize = 10;
    face.symbolColor = Theme::textMuted;
    face.textColor = Theme::textMuted;
    face.square = 18;
    face.height = 18;
    auto* button = new ChromeButton(face, this);
    button->setObjectName(QStringLiteral("add"));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    connect(button, &QAbstractButton::clicked, this, [add = std::move(add)] {
        if (add)
            add();
    });
    m_add = button;
    auto* row = new QHBoxLayout(this);
    // Placed 9 pixels in, 22 below what comes before and 8 above its rows.
    row->setContentsMargins(9, 22, 9, 8);
    row->addWidget(new SectionLabel(title, this));
    row->addStretch(1);
    row->addWidget(button);
    refresh();
}

void SidebarSectionHeader::refresh()
{
    m_add->setVisible(!m_available || m_available());
}
