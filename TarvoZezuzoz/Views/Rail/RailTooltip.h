#pragma once

// The label beside a rail item: its title in bold, then a dimmer note and detail, in the
// palette's tooltip colours. It is a top-level tooltip window placed 50 points right of the item,
// so the narrow rail never clips it, and it lets the pointer through: moving onto it is leaving
// the item. When it shows is decided by RailTooltipState.

#include <TarvoZezuzoz/Views/Rail/RailTooltipState.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AppState;
class QLabel;

// The tip window itself.
class RailTip final : public QWidget {
    Q_OBJECT

public:
    static constexpr int boxHeight = 26;
    // Room around the rounded box for its shadow.
    static constexpr int shadowMargin = 10;

    RailTip(const QString& title, const std::optional<QString>& note, const std::optional<QString>& detail, QWidget* anchor);

    QString title() const;
    // Title, note and detail as shown, in order.
    QStringList texts() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class RailTooltip final : public QObject {
    Q_OBJECT

public:
    static constexpr int offset = 50;
    static constexpr int slide = 4;
    static constexpr const char* demoName = "RailTooltip.demo";

    RailTooltip(QWidget& anchor, Clock& clock, QString title, std::optional<QString> note, std::optional<QString> detail);

    // Shows the tip when the scripted demo names this item's title.
    void followDemo(AppState& state);
    void setDetail(std::optional<QString> detail);
    const RailTooltipState& state() const { return m_state; }
    // The tip while it is up; null otherwise.
    RailTip* tip() const { return m_tip; }
    // Where the tip's box stands, in screen coordinates.
    QPoint restingPlace() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(bool shown, std::chrono::milliseconds animation);
    void open(std::chrono::milliseconds animation);
    void close(std::chrono::milliseconds animation);

    QWidget& m_anchor;
    RailTooltipState m_state;
    std::optional<QString> m_note;
    std::optional<QString> m_detail;
    QPointer<RailTip> m_tip;
};
