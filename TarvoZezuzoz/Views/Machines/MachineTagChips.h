#pragma once

// A machine's tags as small capsules. `MachineTagChip` draws one tag in one of three looks: added by
// the machine's owner, detected by its runner, or detected and hidden by the owner; its hover help
// says which. `MachineTagChips` lays out the chips of one machine's tags, wrapping over as many
// lines as needed, and takes no room when the machine has none. Nothing here acts or sends.

#include <QWidget>

#include <string>

class AppState;
class FlowLayout;

class MachineTagChip final : public QWidget {
    Q_OBJECT

public:
    MachineTagChip(QString tag, bool added, bool hidden, QWidget* parent = nullptr);

    const QString& tag() const { return m_tag; }
    bool added() const { return m_added; }
    bool hidden() const { return m_hidden; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont chipFont() const;

    QString m_tag;
    bool m_added;
    bool m_hidden;
};

class MachineTagChips final : public QWidget {
    Q_OBJECT

public:
    MachineTagChips(AppState& state, std::string machineID, QWidget* parent = nullptr);

    const std::string& machineID() const { return m_machineID; }
    // The chips shown, in order.
    QList<MachineTagChip*> chips() const;
    // Reads the machine again now rather than on the event loop's next pass.
    void refresh();

private:
    AppState& m_state;
    std::string m_machineID;
    FlowLayout* m_flow;
};
