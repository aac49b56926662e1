#pragma once

// "Scheduled" with the number of the goal's recurring and scheduled runs in a pill; a click opens
// the goal's runs.

#include "HeaderButton.h"

class ScheduledButton final : public HeaderButton {
    Q_OBJECT

public:
    explicit ScheduledButton(int count, QWidget* parent = nullptr);

    int count() const { return m_count; }
    void setCount(int count);

private:
    int m_count = -1;
};
