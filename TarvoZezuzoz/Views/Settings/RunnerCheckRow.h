#pragma once

// One update check of a machine's runner: while it waits, a spinner and "Checking for a runner
// update…"; answered, the factory's words as they came, with a symbol and colour by what they say
// (an update is available, the runner is on the latest, or something went wrong); unanswered, a
// note saying so. The dates a check carries are not shown.

#include <TarvoZezuzoz/Live/ZezuzozMachines.h>

#include <TarvoKit/Wire/Machines.h>

#include <QWidget>

class SettingsNote;

class RunnerCheckRow final : public QWidget {
    Q_OBJECT

public:
    explicit RunnerCheckRow(QWidget* parent = nullptr);

    void bind(const ZezuzozMachines::RunnerCheck& check, const Wire::Machine& machine);

private:
    QWidget* m_pending;
    SettingsNote* m_note;
};
