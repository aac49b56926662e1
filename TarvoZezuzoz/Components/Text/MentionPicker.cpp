#include <TarvoZezuzoz/Components/Text/MentionPicker.h>

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>

MentionPicker::MentionPicker(std::vector<Agent> people, int highlighted, QWidget* parent)
    : MentionPickerCard(cardWidth, parent), m_people(std::move(people))
{
    setObjectName(QStringLiteral("MentionPicker"));
    for (const Agent& person : m_people)
        addPersonRow(person);
    setHighlighted(highlighted);
    finishRows();
    connect(this, &MentionPickerCard::picked, this, [this](int index) { emit pickedPerson(m_people.at(std::size_t(index))); });
}

void MentionPicker::addPersonRow(const Agent& person)
{
    MentionPickerRow* row = addRow();
    row->setText(QString::fromStdString(person.name));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(8, 0, 8, 0);
    line->setSpacing(8);
    line->addWidget(new AgentAvatar(person, 20, false, false, row));
    line->addWidget(new ThemedLabel(QString::fromStdString(person.name), Theme::text, Theme::font(12.5, QFont::DemiBold), row));
    line->addStretch();
    line->addSpacing(12 - line->spacing());
    auto* login = new ThemedLabel(QLatin1Char('@') + QString::fromStdString(person.github.value_or("")), Theme::textMuted,
                                  Theme::font(11.5), row);
    login->setObjectName(QStringLiteral("MentionPickerLogin"));
    line->addWidget(login);
}
