#pragma once

// The frame of one tile of the factory rail around any content: the current factory's tile at full
// strength inside a ring in the text colour; others dimmed, brightening with a ring in the stroke
// colour under the pointer. The whole tile takes clicks.

#include <TarvoZezuzoz/Views/Rail/RailTooltip.h>

#include <QAbstractButton>
#include <QPointer>
#include <QVariantAnimation>

class AppState;

class ZezuzozRailTile final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int inset = 3;
    static constexpr double dimmed = 0.62;
    static constexpr int hoverMilliseconds = 120;

    // The state's clock times the hover label, which the state outlives; the label also shows for the
    // scripted demo's hover step, as every rail item's does.
    ZezuzozRailTile(bool current, QWidget* content, AppState& state, QWidget* parent = nullptr);

    bool current() const { return m_current; }
    void setCurrent(bool current);
    bool hovering() const { return m_hovering; }
    // The content's strength: 1 when current or under the pointer, else dimmed, on its way while
    // the hover animates.
    double strength() const;
    QWidget* content() const { return m_content; }

    // The hover label's texts, shown beside the rail as every rail item's are.
    const QString& title() const { return m_title; }
    const QString& detail() const { return m_detail; }
    void setLabel(QString title, QString detail);
    RailTooltip* tooltip() const { return m_tooltip; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovering(bool hovering);

    bool m_current;
    bool m_hovering = false;
    QWidget* m_content;
    QVariantAnimation m_hover;
    AppState& m_state;
    QString m_title;
    QString m_detail;
    QPointer<RailTooltip> m_tooltip;
};
