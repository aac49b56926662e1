#pragma once

// The small drawn pieces the machine set-up sheet and its account limit editors are made of:
// rounded boxes, the switch, the sheet's buttons and the segmented picker. Each draws itself in theme colours for the scheme it is shown in.

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFont>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

// A rounded rectangle filled, and bordered when a border colour is given, behind its children.
class MachineSetupBox final : public QWidget {
    Q_OBJECT

public:
    MachineSetupBox(ThemeColor fill, std::optional<ThemeColor> border, double radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeColor m_fill;
    std::optional<ThemeColor> m_border;
    double m_radius;
};

// A small on/off switch without a label, tinted with the accent colour while on.
class MachineSetupSwitch final : public QAbstractButton {
    Q_OBJECT

public:
    explicit MachineSetupSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A button drawn as its title or symbol on a rounded fill; the whole shape takes clicks. Disabled,
// it lies on the neutral fill with faint ink.
class MachineSetupButton final : public QAbstractButton {
    Q_OBJECT

public:
    struct Look {
        ThemeColor fill;
        ThemeColor ink;
        int sidePadding = 0;
        int height = 0;
        double radius = 0;
        bool filled = true;
    };

    MachineSetupButton(const QString& title, const QFont& font, Look look, QWidget* parent = nullptr);
    // A symbol centred in a square of `side`, with no fill of its own.
    MachineSetupButton(Symbol symbol, double glyphSize, int side, QWidget* parent = nullptr);

    // The ink drawn now: faint while disabled.
    ThemeColor shownInk() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
    std::optional<Symbol> m_symbol;
    double m_glyphSize = 0;
};

// A row of checkable segments of which exactly one is on, in a rounded well.
class MachineSetupSegments final : public QWidget {
    Q_OBJECT

public:
    MachineSetupSegments(const QStringList& titles, const QString& name, std::function<void(int)> chosen, QWidget* parent = nullptr);

    void choose(int index);
    int chosen() const { return m_group.checkedId(); }
    QAbstractButton* segment(int index) const { return m_group.button(index); }

private:
    QButtonGroup m_group;
    std::function<void(int)> m_chosen;
};
