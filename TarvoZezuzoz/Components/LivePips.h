#pragma once

// A machine's live sessions as a row of small dots coloured by what each agent does, or, shared,
// the slots teammates may use, filled where a teammate's session runs. Past the drawn dots a
// number says how many more there are.

#include <TarvoZezuzoz/Models/LivePips.h>

#include <TarvoKit/Wire/Machines.h>

#include <QPointer>
#include <QWidget>

class ZezuzozRecords;

class LivePips final : public QWidget {
    Q_OBJECT

public:
    // `factory` supplies the tasks that tell whose sessions are a teammate's; none knows no tasks.
    LivePips(Wire::Machine machine, double size, bool sharedOnly, const ZezuzozRecords* factory = nullptr, QWidget* parent = nullptr);

    void setMachine(Wire::Machine machine);
    const LivePipRules::Row& row() const { return m_row; }
    // "+N" past the drawn pips; empty when all are drawn.
    QString moreText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void recount();

    Wire::Machine m_machine;
    double m_size;
    bool m_sharedOnly;
    QPointer<const ZezuzozRecords> m_factory;
    LivePipRules::Row m_row;
};
