#include "QuietHoursSection.h"

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Notify/NotifierRules.h>
#include <TarvoZezuzoz/Models/Notify/QuietHoursEditing.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Notify/QuietDayChip.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsBlock.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsKit.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsPicker.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsSection.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsToggle.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsValueRow.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

QString zoneText(const std::string& zone)
{
    return QString::fromStdString(QuietHoursEditing::zoneLabel(zone));
}

// A time of day of a window, shown in UTC so that the stored minutes show whatever the computer's zone.
QTimeEdit* timePicker(std::uint16_t minutes, QWidget* parent)
{
    auto* picker = new QTimeEdit(parent);
    picker->setTimeSpec(Qt::UTC);
    picker->setDisplayFormat(QStringLiteral("HH:mm"));
    picker->setTime(QTime(minutes / 60, minutes % 60));
    return picker;
}

std::uint16_t minutesOf(const QTime& time)
{
    return std::uint16_t(time.hour() * 60 + time.minute());
}

} // namespace

QuietHoursSection::QuietHoursSection(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("QuietHoursSection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_section = new SettingsSection(QStringLiteral("Quiet hours"),
                                    QStringLiteral("Applies on all your devices: no banners or pings during these hours. Snoozing stays on this computer."),
                                    this);
    layout->addWidget(m_section);
    m_add = new QPushButton(QStringLiteral("Add Window"), m_section);
    m_add->setObjectName(QStringLiteral("quiet.add"));
    connect(m_add, &QPushButton::clicked, this, [this] {
        std::optional<Wire::QuietHours> hours = shown();
        if (!hours || !QuietHoursEditing::canAdd(*hours))
            return;
        hours->windows.push_back(QuietHoursEditing::added(*hours));
        commit(hours);
    });
    m_section->setAccessory(m_add);
    m_switch = new SettingsToggle(QStringLiteral("Quiet hours"), std::nullopt, m_section);
    m_switch->setObjectName(QStringLiteral("quiet.switch"));
    m_switch->detail().setObjectName(QStringLiteral("quiet.detail"));
    m_toggle = &m_switch->toggle();
    m_toggle->setObjectName(QStringLiteral("quiet.toggle"));
    connect(m_toggle, &QCheckBox::clicked, this, [this](bool on) {
        commit(on ? std::optional(QuietHoursEditing::switchedOn(QTimeZone::systemTimeZoneId().toStdString())) : std::nullopt);
    });
    m_section->addRow(m_switch);
    m_zoneRow = new SettingsPicker(QStringLiteral("Time zone"), {}, m_section);
    m_zoneRow->setObjectName(QStringLiteral("quiet.zoneRow"));
    m_zoneRow->setDetail(QStringLiteral("The windows' times are in this zone, wherever you are."));
    m_zoneRow->detail().setObjectName(QStringLiteral("quiet.zoneDetail"));
    m_zone = &m_zoneRow->picker();
    m_zone->setObjectName(QStringLiteral("quiet.zone"));
    for (const QByteArray& zone : QTimeZone::availableTimeZoneIds())
        m_zone->addItem(zoneText(zone.toStdString()), QString::fromLatin1(zone));
    connect(m_zone, &QComboBox::activated, this, [this](int index) {
        std::optional<Wire::QuietHours> hours = shown();
        if (!hours)
            return;
        hours->timeZone = m_zone->itemData(index).toString().toStdString();
        commit(hours);
    });
    m_section->addRow(m_zoneRow);
    m_now = new SettingsValueRow(QStringLiteral("Now"), QString(), m_section);
    m_now->setObjectName(QStringLiteral("quiet.now"));
    m_section->addRow(m_now);
    connect(&state.factory(), &ZezuzozRecords::quietHoursChanged, this, [this] {
        m_sent.reset();
        refresh();
    });
    refresh();
}

std::optional<Wire::QuietHours> QuietHoursSection::shown() const
{
    if (m_sent)
        return *m_sent;
    const ZezuzozRecords& factory = m_state.factory();
    return factory.isSignedIn() ? factory.quietHours() : std::nullopt;
}

void QuietHoursSection::commit(std::optional<Wire::QuietHours> hours)
{
    if (m_state.sendAction(Wire::ClientMessageQuietHoursSet{hours}))
        m_sent = std::move(hours);
    refresh();
}

void QuietHoursSection::refresh()
{
    const std::optional<Wire::QuietHours> hours = shown();
    m_toggle->setChecked(hours.has_value());
    m_switch->setDetail(hours ? std::optional(QString::fromStdString(QuietHoursEditing::toggleDetail(*hours))) : std::nullopt);
    m_add->setVisible(hours.has_value());
    m_add->setEnabled(hours && QuietHoursEditing::canAdd(*hours));
    m_zoneRow->setVisible(hours.has_value());
    m_now->setVisible(hours.has_value());
    for (QWidget* row : m_windows)
        KeyedWidgets::letGo(row);
    m_windows.clear();
    if (!hours)
        return;
    // The windows' rows sit in the card between the switch and the time zone.
    for (std::size_t index = 0; index < hours->windows.size(); ++index) {
        QWidget* row = windowRow(index, hours->windows[index], QuietHoursEditing::canDelete(*hours));
        m_section->rows().insertWidget(int(index) + 1, row);
        m_windows.push_back(row);
    }
    int zone = m_zone->findData(QString::fromStdString(hours->timeZone));
    if (zone < 0) {
        m_zone->addItem(zoneText(hours->timeZone), QString::fromStdString(hours->timeZone));
        zone = m_zone->count() - 1;
    }
    m_zone->setCurrentIndex(zone);
    const auto now = m_state.clock().wallNow();
    const std::optional<NotifierRules::TimePoint> until = NotifierRules::quietUntil(hours, now);
    m_now->setValue(until ? QStringLiteral("Quiet until ") + QString::fromStdString(NotifierRules::untilText(*until, now)) : QStringLiteral("Not quiet"));
}

QWidget* QuietHoursSection::windowRow(std::size_t index, const Wire::QuietWindow& window, bool canDelete)
{
    auto* row = new SettingsBlock(8, m_section);
    row->setObjectName(QStringLiteral("quiet.window"));
    QVBoxLayout* lines = &row->content();
    auto* controls = new QHBoxLayout;
    controls->setSpacing(12);
    auto* days = new QHBoxLayout;
    days->setSpacing(4);
    const auto change = [this, index](std::optional<Wire::QuietWindow> changed) {
        std::optional<Wire::QuietHours> hours = shown();
        if (!hours || index >= hours->windows.size())
            return;
        if (changed)
            hours->windows[index] = *changed;
        else
            hours->windows.erase(hours->windows.begin() + std::ptrdiff_t(index));
        commit(hours);
    };
    static const char* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (std::uint16_t day = 0; day < 7; ++day) {
        auto* chip = new QuietDayChip(QString::fromUtf8(QuietHoursEditing::dayLetter(day).data(), 1),
                                      std::ranges::find(window.days, day) != window.days.end(), row);
        chip->setObjectName(QStringLiteral("quiet.day.%1").arg(day));
        chip->setToolTip(QString::fromLatin1(names[day]));
        connect(chip, &QToolButton::clicked, this, [this, window, day, change] {
            if (const std::optional<Wire::QuietWindow> changed = QuietHoursEditing::toggledDay(window, day))
                change(changed);
            else
                refresh();
        });
        days->addWidget(chip);
    }
    controls->addLayout(days);
    controls->addStretch(1);
    QTimeEdit* start = timePicker(window.start, row);
    start->setObjectName(QStringLiteral("quiet.start"));
    controls->addWidget(start);
    controls->addWidget(ThemedLabel::line(QStringLiteral("to"), Theme::textMuted, Theme::font(13), row));
    QTimeEdit* end = timePicker(window.end, row);
    end->setObjectName(QStringLiteral("quiet.end"));
    controls->addWidget(end);
    connect(start, &QTimeEdit::editingFinished, this, [this, window, start, change] {
        if (const std::optional<Wire::QuietWindow> changed = QuietHoursEditing::withStart(window, minutesOf(start->time())))
            change(changed);
        else
            refresh();
    });
    connect(end, &QTimeEdit::editingFinished, this, [this, window, end, change] {
        if (const std::optional<Wire::QuietWindow> changed = QuietHoursEditing::withEnd(window, minutesOf(end->time())))
            change(changed);
        else
            refresh();
    });
    auto* remove = new QToolButton(row);
    remove->setObjectName(QStringLiteral("quiet.delete"));
    remove->setIcon(Icons::icon("trash"_symbol, Theme::textMuted, 13));
    remove->setAutoRaise(true);
    remove->setEnabled(canDelete);
    remove->setToolTip(canDelete ? QStringLiteral("Delete this window") : QStringLiteral("Turn quiet hours off to remove the last window"));
    connect(remove, &QToolButton::clicked, this, [change] { change(std::nullopt); });
    controls->addWidget(remove);
    lines->addLayout(controls);
    if (const std::optional<std::string> text = QuietHoursEditing::caption(window)) {
        auto* caption = ThemedLabel::line(QString::fromStdString(*text), Theme::textMuted, SettingsKit::caption(), row, QStringLiteral("quiet.caption"));
        lines->addWidget(caption);
    }
    return row;
}
