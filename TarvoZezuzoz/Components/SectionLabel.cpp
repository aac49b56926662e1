#include <TarvoZezuzoz/Components/SectionLabel.h>

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>

SectionLabel::SectionLabel(const QString& title, QWidget* parent) : QWidget(parent)
{
    QFont font = Theme::font(10.5, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    m_label = new ThemedLabel(title.toUpper(), Theme::textMuted, font, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
}

QString SectionLabel::shownText() const
{
    return m_label->text();
}
