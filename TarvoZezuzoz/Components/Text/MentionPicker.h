#pragma once

// The people matching an "@" being typed: avatar, name and login per row. Clicking a row picks
// that person; the host keeps the highlight and inserts the pick.

#include <TarvoZezuzoz/Components/Text/MentionPickerCard.h>
#include <TarvoZezuzoz/Models/Agent.h>

#include <vector>

class MentionPicker final : public MentionPickerCard {
    Q_OBJECT

public:
    static constexpr int cardWidth = 280;

    MentionPicker(std::vector<Agent> people, int highlighted, QWidget* parent = nullptr);

    const std::vector<Agent>& people() const { return m_people; }

signals:
    void pickedPerson(const Agent& person);

private:
    void addPersonRow(const Agent& person);

    std::vector<Agent> m_people;
};
