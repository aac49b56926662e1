#include "MachineSettingsSheet.h"

#include <TarvoZezuzoz/Components/CardFrame.h>
#include "MachineSetupParts.h"

#include <TarvoZezuzoz/Components/Visibility.h>
#include <TarvoZezuzoz/Components/AgentMark.h>
#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/Layout/FlowLayout.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Live/ZezuzozMachines.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Usage/UsageBar.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

using namespace MachineSettingsRules;
using namespace SymbolLiterals;

namespace machinesettingsparts {

constexpr int sheetWidth = 520;
constexpr int sheetPadding = 24;
constexpr int groupPadding = 16;
constexpr int cornerRadius = 10;
// Sliders move in steps of 0.05: positions 6 to 20 stand for 0.30 to 1.00.
constexpr int sliderSteps = 20;

// A tag as a small capsule: struck through while hidden, tinted when it is the owner's own.
class TagChip final : public QAbstractButton {
public:
    TagChip(const std::string& tag, bool added, bool hidden) : m_added(added)
    {
        setText(QString::fromStdString(tag));
        setCursor(Qt::PointingHandCursor);
        setStruck(hidden);
    }

    void setStruck(bool hidden)
    {
        m_hidden = hidden;
        QFont font = Theme::monospacedFont(11);
        font.setStrikeOut(hidden);
        setFont(font);
        setAccessibleName(text() + (hidden ? QStringLiteral(" (hidden)") : QString()));
        update();
    }

    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(text()) + 16, 20};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ThemeColor ink = m_hidden ? Theme::textFaint : (m_added ? Theme::accent : Theme::text);
        QColor fill = m_added ? Theme::accent.in(*this) : Theme::fill.in(*this);
        if (m_added)
            fill.setAlphaF(0.12F);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
        painter.setPen(ink.in(*this));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool m_added;
    bool m_hidden = false;
};

// A label on the left and its value, muted, on the right.
QWidget* row(QWidget* left, QWidget* value)
{
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(left);
    layout->addStretch(1);
    layout->addWidget(value);
    return line;
}

QCheckBox* switchBox(const QString& title, const QString& name)
{
    auto* box = new QCheckBox(title);
    box->setObjectName(name);
    box->setFont(Theme::font(12.5));
    return box;
}

QSlider* capSlider(const QString& name)
{
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(name);
    slider->setRange(int(std::lround(lowestSliderCap / capStep)), sliderSteps);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    return slider;
}

int sliderPosition(double cap)
{
    return int(std::lround(sliderCap(cap) / capStep));
}

double sliderValue(int position)
{
    return position * capStep;
}

// One choice of a segmented picker: the chosen one lies on the accent colour.
class SegmentButton final : public QAbstractButton {
public:
    explicit SegmentButton(const QString& title)
    {
        setText(title);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFont(Theme::font(12));
    }

    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 20, 24}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush((isChecked() ? Theme::accent : Theme::fill).in(*this));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        painter.setPen((isChecked() ? Theme::onAccent : Theme::text).in(*this));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// A row of checkable buttons of which one is on, like a segmented picker.
class Segments final : public QWidget {
public:
    Segments(const QStringList& titles, const QString& name, std::function<void(int)> chosen)
        : m_chosen(std::move(chosen))
    {
        setObjectName(name);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        m_group.setExclusive(true);
        for (int index = 0; index < titles.size(); ++index) {
            auto* button = new SegmentButton(titles[index]);
            button->setObjectName(name + QLatin1Char('.') + QString::number(index));
            m_group.addButton(button, index);
            layout->addWidget(button);
        }
        layout->addStretch(1);
        QObject::connect(&m_group, &QButtonGroup::idClicked, this, [this](int index) { m_chosen(index); });
    }

    void choose(int index)
    {
        if (auto* button = m_group.button(index))
            button->setChecked(true);
    }

private:
    QButtonGroup m_group;
    std::function<void(int)> m_chosen;
};

} // namespace machinesettingsparts

using namespace machinesettingsparts;

// The controls that stay for the sheet's life, and the rows rebuilt when the machine's readings or
// tags change shape.
struct MachineSettingsSheet::Parts {
    QWidget* content = nullptr;
    ThemedLabel* title = nullptr;

    QCheckBox* automatic = nullptr;
    QWidget* automaticRow = nullptr;
    ThemedLabel* automaticSessions = nullptr;
    QWidget* fixedRow = nullptr;
    QSpinBox* sessions = nullptr;
    ThemedLabel* sessionsError = nullptr;
    QSpinBox* teamSlots = nullptr;
    ThemedLabel* teamSlotsError = nullptr;
    QCheckBox* lendIdle = nullptr;
    ThemedLabel* loadCapText = nullptr;
    UsageBar* loadBar = nullptr;
    QSlider* loadSlider = nullptr;
    ThemedLabel* loadLine = nullptr;
    ThemedLabel* loadCapError = nullptr;

    std::unique_ptr<KeyedWidgets> limits;
    // What brings each kept row of the limits up to the draft, by the row's key.
    std::map<std::string, DraftRefreshers> limitRefreshers;
    Segments* teamOnly = nullptr;
    ThemedLabel* footnote = nullptr;
    ThemedLabel* capsError = nullptr;

    ThemedLabel* headline = nullptr;
    std::unique_ptr<KeyedWidgets> summaryLines;

    ThemedLabel* noDetected = nullptr;
    QWidget* detected = nullptr;
    std::unique_ptr<KeyedWidgets> detectedChips;
    QWidget* own = nullptr;
    std::unique_ptr<KeyedWidgets> ownChips;
    QLineEdit* newTag = nullptr;
    QPushButton* addTag = nullptr;
    ThemedLabel* tagRefusal = nullptr;
    ThemedLabel* tagsError = nullptr;

    QCheckBox* paused = nullptr;
    Segments* pauseScope = nullptr;
    Segments* pauseFor = nullptr;
    QCheckBox* handOff = nullptr;
    ThemedLabel* pauseHelp = nullptr;

    ThemedLabel* footerError = nullptr;
    ThemedLabel* saved = nullptr;
    PrimaryButton* save = nullptr;
};

namespace machinesettingsparts {

QWidget* sheetGroup(const QString& title, const QString& name, QVBoxLayout*& inside)
{
    auto* group = new QWidget;
    group->setObjectName(name);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new SectionLabel(title));
    auto* card = new CardFrame(cornerRadius, Theme::cardBG, Theme::stroke);
    inside = card->stack(QMargins(groupPadding, groupPadding, groupPadding, groupPadding), 12);
    column->addWidget(card);
    return group;
}

void showProblem(ThemedLabel* line, const std::vector<Problem>& problems, Problem::Field field)
{
    QStringList texts;
    for (const auto& problem : problems)
        if (problem.field == field)
            texts << QString::fromStdString(problem.text);
    line->setText(texts.join(QLatin1Char('\n')));
    setShown(line, !texts.isEmpty());
}

using Edit = std::function<void(const std::function<void(SettingsDraft&)>&)>;
using ReadCap = std::function<std::optional<double>(const SettingsDraft&)>;
using WriteCap = std::function<void(SettingsDraft&, std::optional<double>)>;
using ReadReading = std::function<std::optional<Wire::UsageReading>()>;

QWidget* column(int spacing, QVBoxLayout*& layout)
{
    auto* widget = new QWidget;
    layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return widget;
}

void connectSlider(QSlider* slider, QWidget* context, const Edit& edit, const WriteCap& write)
{
    QObject::connect(slider, &QSlider::valueChanged, context, [edit, write](int position) {
        edit([&write, position](SettingsDraft& d) { write(d, sliderValue(position)); });
    });
}

void connectToggle(QAbstractButton* toggle, QWidget* context, const Edit& edit, const WriteCap& write)
{
    QObject::connect(toggle, &QAbstractButton::toggled, context, [edit, write](bool on) {
        edit([&write, on](SettingsDraft& d) { write(d, on ? std::optional<double>(capSwitchedOn) : std::nullopt); });
    });
}

// One machine-wide cap: a switch labelled with the title and the cap, and its slider while on.
std::pair<QWidget*, std::function<void(const SettingsDraft&)>> machineCapRow(const QString& title, const QString& name,
    const Edit& edit, const ReadCap& read, const WriteCap& write)
{
    QVBoxLayout* layout = nullptr;
    QWidget* widget = column(4, layout);
    widget->setObjectName(name);
    auto* toggle = switchBox(title, name + QStringLiteral(".toggle"));
    auto* value = ThemedLabel::line(QString(), Theme::textMuted, Theme::font(12.5), nullptr, name + QStringLiteral(".value"));
    layout->addWidget(row(toggle, value));
    auto* slider = capSlider(name + QStringLiteral(".slider"));
    layout->addWidget(slider);
    connectToggle(toggle, widget, edit, write);
    connectSlider(slider, widget, edit, write);
    auto refresh = [toggle, value, slider, read](const SettingsDraft& draft) {
        const QSignalBlocker toggleBlocker(toggle);
        const QSignalBlocker sliderBlocker(slider);
        const auto cap = read(draft);
        toggle->setChecked(cap.has_value());
        value->setText(QString::fromStdString(machineCapText(cap)));
        setShown(slider, cap.has_value());
        if (cap)
            slider->setValue(sliderPosition(*cap));
    };
    return {widget, refresh};
}

// One cap against an account's reading: a checkbox, the title and the cap, the reading's bar with
// the cap as its marker, the slider while capped, and what the reading means for new work.
std::pair<QWidget*, std::function<void(const SettingsDraft&)>> readingCapRow(const QString& title, const QString& name,
    const Edit& edit, const ReadCap& read, const WriteCap& write, ReadReading reading, const Clock& clock)
{
    QVBoxLayout* layout = nullptr;
    QWidget* widget = column(6, layout);
    widget->setObjectName(name);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* toggle = new QCheckBox;
    toggle->setObjectName(name + QStringLiteral(".toggle"));
    toggle->setAccessibleName(title);
    head->addWidget(toggle);
    head->addWidget(ThemedLabel::line(title, Theme::text, Theme::font(12.5)));
    head->addStretch(1);
    auto* capText = ThemedLabel::line(QString(), Theme::text, Theme::font(12.5), nullptr, name + QStringLiteral(".cap"));
    head->addWidget(capText);
    layout->addLayout(head);
    auto* bar = new UsageBar(UsageBarLook{7, UsageBarLook::Marker::cap});
    bar->setObjectName(name + QStringLiteral(".bar"));
    layout->addWidget(bar);
    auto* slider = capSlider(name + QStringLiteral(".slider"));
    layout->addWidget(slider);
    auto* status = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(11.5), nullptr, name + QStringLiteral(".status"));
    layout->addWidget(status);
    connectToggle(toggle, widget, edit, write);
    connectSlider(slider, widget, edit, write);
    auto refresh = [=, &clock](const SettingsDraft& draft) {
        const auto current = reading();
        if (!current)
            return;
        const QSignalBlocker toggleBlocker(toggle);
        const QSignalBlocker sliderBlocker(slider);
        const auto window = LiveAdapter::window(*current, clock.wallNow());
        const auto cap = read(draft);
        const bool reached = capReached(cap, window.used);
        toggle->setChecked(cap.has_value());
        capText->setText(QString::fromStdString(readingCapText(cap)));
        capText->setColor(!cap ? Theme::textFaint : (reached ? Theme::State::awaitingApproval : Theme::text));
        bar->bind(window.used, reached ? Theme::State::awaitingApproval : Theme::accent, cap);
        setShown(slider, cap.has_value());
        if (cap)
            slider->setValue(sliderPosition(*cap));
        status->setText(QString::fromStdString(readingStatus(cap, window.used, window.resetsAt)));
        status->setColor(reached ? Theme::State::awaitingApproval : Theme::textMuted);
    };
    return {widget, refresh};
}

QWidget* planCapsule(const std::string& plan)
{
    auto* capsule = new CardFrame(cornerRadius, Theme::fill, std::nullopt);
    auto* layout = new QHBoxLayout(capsule);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->addWidget(ThemedLabel::line(QString::fromStdString(plan), Theme::textMuted, Theme::font(10.5)));
    capsule->setFixedHeight(18);
    return capsule;
}

// The keys of the plan limits' rows: a key names what its row is made from, so a row stays, with
// whatever the person holds in it, while the reading it stands for stays.
std::vector<std::string> limitKeys(const Wire::Machine& machine)
{
    if (machine.usage.empty())
        return {"sessionCap", "weeklyCap", "capsHint"};
    std::vector<std::string> keys;
    for (std::size_t index = 0; index < machine.usage.size(); ++index) {
        const auto& usage = machine.usage[index];
        keys.push_back(std::to_string(index) + "|" + usage.agent + (sessionReading(usage) ? "+5h" : "") + (weekReading(usage) ? "+7d" : "")
                       + "|" + usage.plan.value_or("") + "|" + (usage.account ? usage.account->name.value_or("") : ""));
    }
    return keys;
}

} // namespace machinesettingsparts

MachineSettingsSheet::MachineSettingsSheet(AppState& state, std::string machineID, QWidget* parent)
    : MachineSettingsSheet(state, std::move(machineID), Layout::sheet, parent)
{
}

MachineSettingsSheet::MachineSettingsSheet(AppState& state, std::string machineID, Layout layout, QWidget* parent)
    : QDialog(parent), m_state(state), m_machineID(std::move(machineID)), m_layout(layout), m_parts(std::make_unique<Parts>())
{
    setObjectName(QStringLiteral("machineSettings"));
    if (embedded())
        setWindowFlags(Qt::Widget);
    else
        setWindowModality(Qt::WindowModal);
    if (const auto* current = machine())
        m_draft = seed(*current);
    build();
    connect(&m_state.factory(), &ZezuzozRecords::machinesChanged, this, &MachineSettingsSheet::refreshSoon);
    connect(&m_state.factory(), &ZezuzozRecords::factoryTasksChanged, this, &MachineSettingsSheet::refreshSoon);
    connect(&m_state.factory().machines(), &ZezuzozMachines::changesChanged, this, &MachineSettingsSheet::followAnswer);
    refresh();
    if (!embedded())
        fitToScreen();
}

MachineSettingsSheet::~MachineSettingsSheet() = default;

void MachineSettingsSheet::fitToScreen()
{
    // As tall as its content where the screen allows, scrolling beyond that.
    const int footer = m_parts->save->sizeHint().height() + 12 + sheetPadding;
    const int wanted = m_parts->content->sizeHint().height() + footer;
    const auto* screen = this->screen();
    const int room = screen ? screen->availableGeometry().height() * 9 / 10 : wanted;
    resize(sheetWidth, std::min(wanted, room));
}

const Wire::Machine* MachineSettingsSheet::machine() const
{
    for (const auto& candidate : m_state.factory().feed().machines())
        if (candidate.id == m_machineID)
            return &candidate;
    return nullptr;
}

void MachineSettingsSheet::setVisible(bool visible)
{
    QDialog::setVisible(visible && machine());
}

void MachineSettingsSheet::edit(const std::function<void(SettingsDraft&)>& change)
{
    change(m_draft);
    m_parts->footerError->hide();
    m_parts->saved->hide();
    m_awaitingAnswer = false;
    refreshSoon();
}

void MachineSettingsSheet::refreshSoon()
{
    m_refreshCall.schedule();
}

bool MachineSettingsSheet::save()
{
    const auto* current = machine();
    if (!current)
        return false;
    auto& footer = *m_parts->footerError;
    if (!problems(m_draft, *current).empty()) {
        footer.setText(QStringLiteral("Nothing was sent: fix what's marked above first."));
        footer.show();
        return false;
    }
    const bool hasTeammates = !teammatesTasks(m_state.factory().factoryTasks(), *current).empty();
    const auto payload = message(m_draft, *current, hasTeammates, m_state.clock().wallNow(), QTimeZone::systemTimeZone());
    if (!m_state.factory().machines().saveSettings(payload)) {
        footer.setText(QStringLiteral("Not sent: you're offline. Your changes are still here; save again once "
                                      "you're back online."));
        footer.show();
        return false;
    }
    if (embedded()) {
        m_parts->saved->hide();
        footer.hide();
        m_awaitingAnswer = true;
        followAnswer();
    } else {
        accept();
    }
    return true;
}

void MachineSettingsSheet::followAnswer()
{
    const Wire::Machine* current = machine();
    if (!m_awaitingAnswer || !current)
        return;
    const auto* change = m_state.factory().machines().change(m_machineID, ZezuzozMachines::MachineChange::Kind::settings);
    if (change && change->stage == ZezuzozMachines::MachineChange::Stage::pending)
        return;
    m_awaitingAnswer = false;
    const std::optional<std::string> problem = change ? change->problem(current->name) : std::nullopt;
    m_parts->saved->setVisible(!problem);
    m_parts->footerError->setText(QString::fromStdString(problem.value_or(std::string())));
    m_parts->footerError->setVisible(problem.has_value());
}

bool MachineSettingsSheet::showsSaved() const
{
    return !m_parts->saved->isHidden();
}

void MachineSettingsSheet::build()
{
    auto& parts = *m_parts;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    parts.content = new QWidget;
    parts.content->setObjectName(QStringLiteral("machineSettings.content"));
    auto* column = new QVBoxLayout(parts.content);
    // Embedded, the page around it scrolls and insets it.
    const int inset = embedded() ? 0 : sheetPadding;
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(embedded() ? 22 : 20);
    if (embedded()) {
        outer->addWidget(parts.content, 1);
    } else {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("machineSettings.scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(parts.content);
        outer->addWidget(scroll, 1);
    }

    buildHeader(*column);
    buildSlots(*column);
    buildPlanLimits(*column);
    buildSummary(*column);
    buildTags(*column);
    buildPause(*column);
    if (!embedded())
        column->addStretch(1);
    buildFooter(*outer);
    if (!embedded())
        setFixedWidth(sheetWidth);
}

void MachineSettingsSheet::buildHeader(QVBoxLayout& column)
{
    auto& parts = *m_parts;
    auto* header = new QVBoxLayout;
    header->setSpacing(6);
    parts.title = ThemedLabel::line(QString(), Theme::text, Theme::font(20, QFont::DemiBold), nullptr, QStringLiteral("machineSettings.title"));
    header->addWidget(parts.title);
    header->addWidget(ThemedLabel::wrapped(QStringLiteral("Planner, builder and reviewer sessions run here for your tasks first, "
                                                          "and for teammates' shareable tasks in team slots."),
                                           Theme::textMuted, Theme::font(13)));
    column.addLayout(header);
}

void MachineSettingsSheet::buildSlots(QVBoxLayout& column)
{
    auto& parts = *m_parts;
    QVBoxLayout* slotGroup = nullptr;
    column.addWidget(sheetGroup(QStringLiteral("Slots"), QStringLiteral("machineSettings.slots"), slotGroup));
    parts.automatic = switchBox(QStringLiteral("Work it out from the machine's cores"), QStringLiteral("machineSettings.automatic"));
    connect(parts.automatic, &QCheckBox::toggled, this, [this](bool on) { edit([on](SettingsDraft& d) { d.automatic = on; }); });
    slotGroup->addWidget(parts.automatic);
    parts.automaticSessions = ThemedLabel::line(QString(), Theme::textMuted, Theme::font(12.5), nullptr,
                                                QStringLiteral("machineSettings.sessions.automatic"));
    parts.automaticRow = row(ThemedLabel::line(QStringLiteral("Sessions at once"), Theme::text, Theme::font(12.5)), parts.automaticSessions);
    slotGroup->addWidget(parts.automaticRow);
    parts.sessions = new QSpinBox;
    parts.sessions->setObjectName(QStringLiteral("machineSettings.sessions"));
    parts.sessions->setRange(0, int(mostSessions));
    connect(parts.sessions, &QSpinBox::valueChanged, this,
            [this](int value) { edit([value](SettingsDraft& d) { d.capacity = std::uint32_t(std::max(value, 0)); }); });
    parts.fixedRow = row(ThemedLabel::line(QStringLiteral("Sessions at once"), Theme::text, Theme::font(12.5)), parts.sessions);
    slotGroup->addWidget(parts.fixedRow);
    parts.sessionsError = ThemedLabel::wrapped(QString(), Theme::State::cancelled, Theme::font(11.5), nullptr,
                                               QStringLiteral("machineSettings.sessions.error"));
    parts.sessionsError->hide();
    slotGroup->addWidget(parts.sessionsError);

    parts.teamSlots = new QSpinBox;
    parts.teamSlots->setObjectName(QStringLiteral("machineSettings.teamSlots"));
    connect(parts.teamSlots, &QSpinBox::valueChanged, this,
            [this](int value) { edit([value](SettingsDraft& d) { d.teamSlots = std::uint32_t(std::max(value, 0)); }); });
    // The stepper shows the count itself, in words at none.
    parts.teamSlots->setSpecialValueText(QString::fromStdString(teamSlotsText(0)));
    slotGroup->addWidget(row(ThemedLabel::line(QStringLiteral("Team slots"), Theme::text, Theme::font(12.5)), parts.teamSlots));
    parts.teamSlotsError = ThemedLabel::wrapped(QString(), Theme::State::cancelled, Theme::font(11.5), nullptr,
                                                QStringLiteral("machineSettings.teamSlots.error"));
    parts.teamSlotsError->hide();
    slotGroup->addWidget(parts.teamSlotsError);

    parts.lendIdle = switchBox(QStringLiteral("Lend every idle slot to the team"), QStringLiteral("machineSettings.lendIdle"));
    connect(parts.lendIdle, &QCheckBox::toggled, this, [this](bool on) { edit([on](SettingsDraft& d) { d.lendIdle = on; }); });
    slotGroup->addWidget(parts.lendIdle);

    auto* load = new QVBoxLayout;
    load->setSpacing(4);
    parts.loadCapText = ThemedLabel::line(QString(), Theme::textMuted, Theme::font(12.5), nullptr, QStringLiteral("machineSettings.loadCap.text"));
    load->addWidget(row(ThemedLabel::line(QStringLiteral("Don't start teammates' work above"), Theme::text, Theme::font(12.5)), parts.loadCapText));
    parts.loadBar = new UsageBar(UsageBarLook{7, UsageBarLook::Marker::cap});
    parts.loadBar->setObjectName(QStringLiteral("machineSettings.loadBar"));
    load->addWidget(parts.loadBar);
    parts.loadSlider = capSlider(QStringLiteral("machineSettings.loadCap"));
    connect(parts.loadSlider, &QSlider::valueChanged, this,
            [this](int position) { edit([position](SettingsDraft& d) { d.loadCap = sliderValue(position); }); });
    load->addWidget(parts.loadSlider);
    parts.loadLine = ThemedLabel::line(QString(), Theme::textMuted, Theme::font(11.5), nullptr, QStringLiteral("machineSettings.loadLine"));
    load->addWidget(parts.loadLine);
    parts.loadCapError = ThemedLabel::wrapped(QString(), Theme::State::cancelled, Theme::font(11.5), nullptr,
                                              QStringLiteral("machineSettings.loadCap.error"));
    parts.loadCapError->hide();
    load->addWidget(parts.loadCapError);
    slotGroup->addLayout(load);
}

void MachineSettingsSheet::buildPlanLimits(QVBoxLayout& column)
{
    auto& parts = *m_parts;
    QVBoxLayout* limits = nullptr;
    column.addWidget(sheetGroup(QStringLiteral("Plan limits"), QStringLiteral("machineSettings.planLimits"), limits));
    auto* rows = new QVBoxLayout;
    rows->setSpacing(12);
    limits->addLayout(rows);
    parts.limits = std::make_unique<KeyedWidgets>(*rows);
    auto* applies = new QHBoxLayout;
    applies->setSpacing(10);
    applies->addWidget(ThemedLabel::line(QStringLiteral("Limits apply to"), Theme::textMuted, Theme::font(12.5)));
    parts.teamOnly = new Segments({QStringLiteral("All work"), QStringLiteral("Teammates' work")},
                                  QStringLiteral("machineSettings.teamOnly"),
                                  [this](int index) { edit([index](SettingsDraft& d) { d.teamOnly = index == 1; }); });
    applies->addWidget(parts.teamOnly);
    limits->addLayout(applies);
    parts.footnote = ThemedLabel::wrapped(QString(), Theme::textFaint, Theme::font(11.5), nullptr, QStringLiteral("machineSettings.footnote"));
    limits->addWidget(parts.footnote);
    parts.capsError = ThemedLabel::wrapped(QString(), Theme::State::cancelled, Theme::font(11.5), nullptr,
                                           QStringLiteral("machineSettings.caps.error"));
    parts.capsError->hide();
    limits->addWidget(parts.capsError);
}

void MachineSettingsSheet::buildSummary(QVBoxLayout& column)
{
    auto& parts = *m_parts;
    auto* summary = new CardFrame(cornerRadius, Theme::fillSubtle, std::nullopt);
    summary->setObjectName(QStringLiteral("machineSettings.summary"));
    auto* summaryRow = new QHBoxLayout(summary);
    summaryRow->setContentsMargins(groupPadding, groupPadding, groupPadding, groupPadding);
    summaryRow->setSpacing(10);
    summaryRow->addWidget(new SymbolView("info.circle"_symbol, Theme::textMuted, 14), 0, Qt::AlignTop);
    auto* summaryColumn = new QVBoxLayout;
    summaryColumn->setSpacing(4);
    parts.headline = ThemedLabel::wrapped(QString(), Theme::text, Theme::font(12.5), nullptr, QStringLiteral("machineSettings.headline"));
    parts.headline->setFont(Theme::font(12.5, QFont::Medium));
    summaryColumn->addWidget(parts.headline);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    summaryColumn->addLayout(lines);
    parts.summaryLines = std::make_unique<KeyedWidgets>(*lines);
    summaryRow->addLayout(summaryColumn, 1);
    column.addWidget(summary);
}

void MachineSettingsSheet::buildTags(QVBoxLayout& column)
{
    auto& parts = *m_parts;
    QVBoxLayout* tags = nullptr;
    column.addWidget(sheetGroup(QStringLiteral("Tags"), QStringLiteral("machineSettings.tags"), tags));
    parts.noDetected = ThemedLabel::wrapped(QStringLiteral("Nothing detected yet: its runner reports tags once it's updated and online."),
                                            Theme::textFaint, Theme::font(11.5), nullptr, QStringLiteral("machineSettings.noDetectedTags"));
    tags->addWidget(parts.noDetected);
    parts.detected = new QWidget;
    parts.detected->setObjectName(QStringLiteral("machineSettings.detectedTags"));
    auto* detectedFlow = new FlowLayout(parts.detected);
    detectedFlow->setSpacing(5);
    parts.detectedChips = std::make_unique<KeyedWidgets>(*detectedFlow);
    tags->addWidget(parts.detected);
    parts.own = new QWidget;
    parts.own->setObjectName(QStringLiteral("machineSettings.ownTags"));
    auto* ownFlow = new FlowLayout(parts.own);
    ownFlow->setSpacing(5);
    parts.ownChips = std::make_unique<KeyedWidgets>(*ownFlow);
    tags->addWidget(parts.own);
    auto* addRow = new QHBoxLayout;
    addRow->setSpacing(8);
    parts.newTag = new QLineEdit;
    parts.newTag->setObjectName(QStringLiteral("machineSettings.newTag"));
    parts.newTag->setPlaceholderText(QStringLiteral("Add a tag, e.g. gpu or big-disk"));
    parts.newTag->setFont(Theme::monospacedFont(12));
    connect(parts.newTag, &QLineEdit::textEdited, this,
            [this](const QString& text) { edit([text](SettingsDraft& d) { d.newTag = text.toStdString(); }); });
    const auto add = [this] {
        edit([](SettingsDraft& d) { MachineSettingsRules::addTag(d); });
        m_parts->newTag->setText(QString::fromStdString(m_draft.newTag));
    };
    connect(parts.newTag, &QLineEdit::returnPressed, this, add);
    addRow->addWidget(parts.newTag, 1);
    parts.addTag = new QPushButton(QStringLiteral("Add"));
    parts.addTag->setObjectName(QStringLiteral("machineSettings.addTag"));
    parts.addTag->setAutoDefault(false);
    connect(parts.addTag, &QPushButton::clicked, this, add);
    addRow->addWidget(parts.addTag);
    tags->addLayout(addRow);
    parts.tagRefusal = ThemedLabel::wrapped(QString(), Theme::State::cancelled, Theme::font(11.5), nullptr,
                                            QStringLiteral("machineSettings.newTag.refusal"));
    parts.tagRefusal->hide();
    tags->addWidget(parts.tagRefusal);
    parts.tagsError = ThemedLabel::wrapped(QString(), Theme::State::cancelled, Theme::font(11.5), nullptr,
                                           QStringLiteral("machineSettings.tags.error"));
    parts.tagsError->hide();
    tags->addWidget(parts.tagsError);
    tags->addWidget(ThemedLabel::wrapped(QStringLiteral("Click a detected tag to hide it. Your own tags use lowercase letters, "
                                                        "digits and dashes."),
                                         Theme::textFaint, Theme::font(11.5)));
}

void MachineSettingsSheet::buildPause(QVBoxLayout& column)
{
    auto& parts = *m_parts;
    QVBoxLayout* pause = nullptr;
    column.addWidget(sheetGroup(QStringLiteral("Pause"), QStringLiteral("machineSettings.pause"), pause));
    parts.paused = switchBox(QStringLiteral("Pause factory work here"), QStringLiteral("machineSettings.paused"));
    connect(parts.paused, &QCheckBox::toggled, this, [this](bool on) { edit([on](SettingsDraft& d) { d.paused = on; }); });
    pause->addWidget(parts.paused);
    parts.pauseScope = new Segments({QString::fromStdString(std::string(raw(PauseScope::newWork))), QString::fromStdString(std::string(raw(PauseScope::everything)))},
                                    QStringLiteral("machineSettings.pauseScope"), [this](int index) {
                                        edit([index](SettingsDraft& d) {
                                            d.pauseScope = index == 0 ? PauseScope::newWork : PauseScope::everything;
                                        });
                                    });
    pause->addWidget(parts.pauseScope);
    const std::array lengths{PauseLength::hour, PauseLength::tonight, PauseLength::untilResumed};
    QStringList lengthTitles;
    for (const auto length : lengths)
        lengthTitles << QString::fromStdString(std::string(raw(length)));
    parts.pauseFor = new Segments(lengthTitles, QStringLiteral("machineSettings.pauseFor"), [this, lengths](int index) {
        edit([length = lengths.at(std::size_t(index))](SettingsDraft& d) { d.pauseFor = length; });
    });
    pause->addWidget(parts.pauseFor);
    parts.handOff = new QCheckBox;
    parts.handOff->setObjectName(QStringLiteral("machineSettings.handOff"));
    parts.handOff->setFont(Theme::font(12.5));
    connect(parts.handOff, &QCheckBox::toggled, this, [this](bool on) { edit([on](SettingsDraft& d) { d.handOff = on; }); });
    pause->addWidget(parts.handOff);
    parts.pauseHelp = ThemedLabel::wrapped(QString(), Theme::textFaint, Theme::font(11.5), nullptr, QStringLiteral("machineSettings.pauseHelp"));
    pause->addWidget(parts.pauseHelp);
}

void MachineSettingsSheet::buildFooter(QVBoxLayout& outer)
{
    auto& parts = *m_parts;
    // Outside the scrolled part, so that saving is always at hand.
    auto* footer = new QHBoxLayout;
    const int inset = embedded() ? 0 : sheetPadding;
    footer->setContentsMargins(inset, 12, inset, inset);
    footer->setSpacing(8);
    parts.footerError = ThemedLabel::wrapped(QString(), Theme::State::cancelled, Theme::font(11.5), nullptr,
                                             QStringLiteral("machineSettings.footerError"));
    parts.footerError->hide();
    footer->addWidget(parts.footerError, 1);
    footer->addStretch(0);
    parts.saved = ThemedLabel::line(QStringLiteral("Saved"), Theme::textMuted, Theme::font(12));
    parts.saved->setObjectName(QStringLiteral("machineSettings.saved"));
    parts.saved->hide();
    footer->addWidget(parts.saved);
    if (!embedded()) {
        auto* cancel = new SecondaryButton(QStringLiteral("Cancel"));
        cancel->setObjectName(QStringLiteral("machineSettings.cancel"));
        connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
        footer->addWidget(cancel);
    }
    parts.save = new PrimaryButton(QStringLiteral("Save"), std::nullopt);
    parts.save->setObjectName(QStringLiteral("machineSettings.save"));
    connect(parts.save, &QAbstractButton::clicked, this, [this] { save(); });
    footer->addWidget(parts.save);
    outer.addLayout(footer);
}

void MachineSettingsSheet::refresh()
{
    const auto* current = machine();
    if (!current) {
        if (embedded())
            hide();
        else if (isVisible())
            reject();
        return;
    }
    const auto found = problems(m_draft, *current);
    m_parts->title->setText(QStringLiteral("Zezuzoz work on ") + QString::fromStdString(current->name));
    setWindowTitle(m_parts->title->text());
    refreshSlots(*current, found);
    refreshLimits(*current);
    m_parts->teamOnly->choose(m_draft.teamOnly ? 1 : 0);
    m_parts->footnote->setText(QString::fromStdString(teamOnlyFootnote(m_draft.teamOnly)));
    showProblem(m_parts->capsError, found, Problem::Field::caps);
    refreshSummary(*current);
    refreshTags(*current);
    showProblem(m_parts->tagsError, found, Problem::Field::tags);
    refreshPause(*current);
}

void MachineSettingsSheet::refreshSlots(const Wire::Machine& machine, const std::vector<Problem>& found)
{
    auto& parts = *m_parts;
    const auto& draft = m_draft;
    const QSignalBlocker blockers[] = {QSignalBlocker(parts.automatic), QSignalBlocker(parts.sessions),
                                       QSignalBlocker(parts.teamSlots), QSignalBlocker(parts.lendIdle),
                                       QSignalBlocker(parts.loadSlider)};
    parts.automatic->setChecked(draft.automatic);
    parts.automaticSessions->setText(QString::fromStdString(automaticSessionsText(machine)));
    setShown(parts.automaticRow, draft.automatic);
    setShown(parts.fixedRow, !draft.automatic);
    // Steppers never change a value under the person's hands: one out of bounds shows as a problem
    // and can be stepped back from.
    parts.sessions->setRange(0, int(std::max(draft.capacity, mostSessions)));
    parts.sessions->setValue(int(draft.capacity));
    showProblem(parts.sessionsError, found, Problem::Field::sessions);
    parts.teamSlots->setRange(0, int(std::max(sessionBound(draft, machine), draft.teamSlots)));
    parts.teamSlots->setValue(int(draft.teamSlots));
    showProblem(parts.teamSlotsError, found, Problem::Field::teamSlots);
    parts.lendIdle->setChecked(draft.lendIdle);
    parts.loadCapText->setText(QString::fromStdString(loadCapText(draft.loadCap)));
    parts.loadSlider->setValue(sliderPosition(draft.loadCap));
    const auto load = machineLoad(machine);
    setShown(parts.loadBar, load.has_value());
    setShown(parts.loadLine, load.has_value());
    if (load) {
        const bool over = loadOverCap(*load, draft.loadCap);
        parts.loadBar->bind(*load, over ? Theme::State::awaitingApproval : Theme::State::building, draft.loadCap);
        parts.loadLine->setText(QString::fromStdString(loadLineText(*load, draft.loadCap)));
        parts.loadLine->setColor(over ? Theme::State::awaitingApproval : Theme::textMuted);
    }
    showProblem(parts.loadCapError, found, Problem::Field::loadCap);
}

void MachineSettingsSheet::refreshPause(const Wire::Machine& machine)
{
    auto& parts = *m_parts;
    const auto& draft = m_draft;
    const QSignalBlocker pausedBlocker(parts.paused);
    const QSignalBlocker handOffBlocker(parts.handOff);
    const auto teammates = teammatesTasks(m_state.factory().factoryTasks(), machine);
    parts.paused->setChecked(draft.paused);
    setShown(parts.pauseScope, draft.paused);
    parts.pauseScope->choose(draft.pauseScope == PauseScope::newWork ? 0 : 1);
    // A machine already paused keeps the end its pause has; only a new pause picks one.
    const bool choosingLength = draft.paused && !alreadyPaused(machine);
    setShown(parts.pauseFor, choosingLength);
    parts.pauseFor->choose(int(draft.pauseFor));
    setShown(parts.handOff, choosingLength && !teammates.empty() && draft.pauseScope == PauseScope::everything);
    parts.handOff->setText(teammates.empty() ? QString() : QString::fromStdString(handOffLabel(teammates)));
    parts.handOff->setChecked(draft.handOff);
    parts.pauseHelp->setText(QString::fromStdString(pauseHelp(draft, machine, !teammates.empty())));
}

void MachineSettingsSheet::refreshLimits(const Wire::Machine& machine)
{
    auto& parts = *m_parts;
    parts.limits->show(limitKeys(machine), [&](const std::string& key) { return makeLimits(machine, key); });
    std::erase_if(parts.limitRefreshers, [&](const auto& row) { return !parts.limits->part(row.first); });
    for (const std::string& key : parts.limits->keys())
        if (QWidget* row = parts.limits->part(key))
            row->show();
    for (const auto& [key, refreshers] : parts.limitRefreshers)
        for (const auto& refresh : refreshers)
            refresh(m_draft);
}

QWidget* MachineSettingsSheet::makeLimits(const Wire::Machine& machine, const std::string& key)
{
    auto& refreshers = m_parts->limitRefreshers[key];
    refreshers.clear();
    if (key == "sessionCap")
        return makeMachineCap(QStringLiteral("Stop at this much of the 5-hour session"), QStringLiteral("machineSettings.sessionCap"),
                              &SettingsDraft::sessionCap, refreshers);
    if (key == "weeklyCap")
        return makeMachineCap(QStringLiteral("Stop at this much of the week"), QStringLiteral("machineSettings.weeklyCap"),
                              &SettingsDraft::weeklyCap, refreshers);
    if (key == "capsHint")
        return ThemedLabel::wrapped(QStringLiteral("Applies to every agent account signed in here. "
                                                   "Per-account limits show up once an agent reports its usage."),
                                    Theme::textFaint, Theme::font(11.5), nullptr, QStringLiteral("machineSettings.capsHint"));
    const std::size_t index = std::stoul(key.substr(0, key.find('|')));
    return makeAccountLimits(machine.usage.at(index), int(index), refreshers);
}

QWidget* MachineSettingsSheet::makeMachineCap(const QString& title, const QString& name, std::optional<double> SettingsDraft::*cap,
                                              DraftRefreshers& refreshers)
{
    auto [widget, refresh] = machineCapRow(
        title, name, [this](const auto& change) { edit(change); }, [cap](const SettingsDraft& d) { return d.*cap; },
        [cap](SettingsDraft& d, std::optional<double> value) { d.*cap = value; });
    refreshers.push_back(std::move(refresh));
    return widget;
}

QWidget* MachineSettingsSheet::makeAccountLimits(const Wire::AgentUsage& usage, int index,
                                                 DraftRefreshers& refreshers)
{
    const QString name = QStringLiteral("machineSettings.account.%1").arg(index);
    QVBoxLayout* layout = nullptr;
    QWidget* block = column(10, layout);
    block->setObjectName(name);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new AgentIcon(usage.agent, 14, Theme::text));
    header->addWidget(ThemedLabel::line(QString::fromStdString(agentTitle(usage.agent)), Theme::text, Theme::font(13, QFont::DemiBold)));
    if (usage.plan)
        header->addWidget(planCapsule(*usage.plan));
    if (usage.account && usage.account->name)
        header->addWidget(ThemedLabel::line(QString::fromStdString(*usage.account->name), Theme::textMuted, Theme::font(12)));
    header->addStretch(1);
    layout->addLayout(header);
    const std::string agent = usage.agent;
    const Edit editing = [this](const auto& change) { edit(change); };
    const auto readingAt = [this, index](auto pick) {
        return [this, index, pick]() -> std::optional<Wire::UsageReading> {
            const auto* current = machine();
            if (!current || std::size_t(index) >= current->usage.size())
                return std::nullopt;
            return pick(current->usage[std::size_t(index)]);
        };
    };
    const auto addRow = [&](const QString& title, const QString& rowName, ReadCap read, WriteCap write, ReadReading reading) {
        auto [widget, refresh] = readingCapRow(title, rowName, editing, read, write, std::move(reading), m_state.clock());
        layout->addWidget(widget);
        refreshers.push_back(std::move(refresh));
    };
    if (sessionReading(usage))
        addRow(QStringLiteral("5-hour session"), name + QStringLiteral(".session"),
               [agent](const SettingsDraft& d) { return capsOf(d, agent).session; },
               [agent](SettingsDraft& d, std::optional<double> cap) { setSessionCap(d, agent, cap); },
               readingAt([](const Wire::AgentUsage& u) { return sessionReading(u); }));
    if (weekReading(usage))
        addRow(QStringLiteral("Week"), name + QStringLiteral(".week"),
               [agent](const SettingsDraft& d) { return capsOf(d, agent).weekly; },
               [agent](SettingsDraft& d, std::optional<double> cap) { setWeeklyCap(d, agent, cap); },
               readingAt([](const Wire::AgentUsage& u) { return weekReading(u); }));
    return block;
}

void MachineSettingsSheet::refreshSummary(const Wire::Machine& machine)
{
    m_parts->headline->setText(QString::fromStdString(summaryHeadline(m_draft, machine)));
    const auto lines = summaryLines(m_draft, machine);
    std::vector<std::string> keys;
    for (std::size_t index = 0; index < lines.size(); ++index)
        keys.push_back(std::to_string(index));
    auto& shown = *m_parts->summaryLines;
    shown.show(keys, [](const std::string& key) {
        return ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(12), nullptr,
                                    QStringLiteral("machineSettings.summaryLine.") + QString::fromStdString(key));
    });
    for (std::size_t index = 0; index < lines.size(); ++index)
        if (auto* line = qobject_cast<QLabel*>(shown.part(keys[index]))) {
            line->setText(QString::fromStdString(lines[index]));
            line->show();
        }
}

void MachineSettingsSheet::refreshTags(const Wire::Machine& machine)
{
    auto& parts = *m_parts;
    const auto detected = detectedTags(machine);
    setShown(parts.noDetected, detected.empty());
    setShown(parts.detected, !detected.empty());
    parts.detectedChips->show(detected, [this](const std::string& tag) { return makeDetectedTag(tag); });
    for (const auto& tag : detected)
        if (auto* chip = static_cast<TagChip*>(parts.detectedChips->part(tag))) {
            chip->setStruck(m_draft.hiddenTags.contains(tag));
            chip->show();
        }
    parts.ownChips->show(m_draft.extraTags, [this](const std::string& tag) { return makeOwnTag(tag); });
    for (const auto& tag : m_draft.extraTags)
        parts.ownChips->part(tag)->show();
    setShown(parts.own, !m_draft.extraTags.empty());
    const auto refusal = tagRefusal(m_draft.newTag, m_draft.extraTags);
    parts.addTag->setEnabled(cleanedTag(m_draft.newTag, m_draft.extraTags).has_value());
    parts.tagRefusal->setText(refusal ? QString::fromStdString(*refusal) : QString());
    setShown(parts.tagRefusal, refusal.has_value());
}

QWidget* MachineSettingsSheet::makeDetectedTag(const std::string& tag)
{
    auto* chip = new TagChip(tag, false, m_draft.hiddenTags.contains(tag));
    chip->setObjectName(QStringLiteral("machineSettings.detectedTag.") + QString::fromStdString(tag));
    connect(chip, &QAbstractButton::clicked, this, [this, tag] { edit([&tag](SettingsDraft& d) { toggleHidden(d, tag); }); });
    return chip;
}

QWidget* MachineSettingsSheet::makeOwnTag(const std::string& tag)
{
    auto* item = new QWidget;
    auto* layout = new QHBoxLayout(item);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    auto* chip = new TagChip(tag, true, false);
    chip->setObjectName(QStringLiteral("machineSettings.ownTag.") + QString::fromStdString(tag));
    layout->addWidget(chip);
    auto* remove = new QPushButton;
    remove->setObjectName(QStringLiteral("machineSettings.removeTag.") + QString::fromStdString(tag));
    remove->setFlat(true);
    remove->setAutoDefault(false);
    remove->setFixedSize(16, 16);
    auto* cross = new QHBoxLayout(remove);
    cross->setContentsMargins(0, 0, 0, 0);
    cross->addWidget(new SymbolView("xmark"_symbol, Theme::textMuted, 8), 0, Qt::AlignCenter);
    remove->setToolTip(QStringLiteral("Remove ") + QString::fromStdString(tag));
    remove->setAccessibleName(remove->toolTip());
    connect(remove, &QAbstractButton::clicked, this, [this, tag] { edit([&tag](SettingsDraft& d) { removeTag(d, tag); }); });
    layout->addWidget(remove);
    return item;
}
