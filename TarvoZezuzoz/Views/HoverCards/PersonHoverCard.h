#pragma once

// The small card about a person that resting on them opens: avatar, name and GitHub login, whether
// they are here, and their status with when it ends. It has no state and no actions.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <QDateTime>
#include <QWidget>

#include <optional>
#include <string>

class QVBoxLayout;

// What the card shows about one person; the caller words the presence line.
struct PersonCard {
    Agent person;
    std::string presence;
    bool online = false;
    bool mobile = false;
    std::optional<PersonStatus> status;
};

class PersonHoverCard final : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardWidth = 230;
    static constexpr int padding = 12;

    // `now` decides how the status's end is written.
    PersonHoverCard(const PersonCard& card, const QDateTime& now, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void addIdentity(const PersonCard& card);
    void addPresence(const PersonCard& card);
    void addStatus(const PersonStatus& status, const QDateTime& now);

    QVBoxLayout* m_column = nullptr;
};
