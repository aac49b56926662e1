#include "MachineSettingsSheet.h"

#include <TarvoZezuzoz/Components/AgentMark.h>
#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/FlowLayout.h>
#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace MachineSettingsRules;
using namespace SymbolLiterals;

namespace machinesettingsparts {

constexpr int sheetWidth = 520;
constexpr int sheetPadding = 24;
constexpr int groupPadding = 16;
constexpr int cornerRadius = 10;
// Sliders move in steps of 0.05: positions 6 to 20 stand for 0.30 to 1.00.
constexpr int sliderSteps = 20;

QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

ThemedLabel* label(const QString& text, ThemeColor color, double size, QFont::Weight weight = QFont::Normal)
{
    return new ThemedLabel(text, color, Theme::font(size, weight));
}

ThemedLabel* wrapped(const QString& text, ThemeColor color, double size)
{
    auto* line = label(text, color, size);
    line->setWordWrap(true);
    return line;
}

ThemedLabel* named(ThemedLabel* line, const QString& name)
{
    line->setObjectName(name);
    return line;
}

// A rounded card filled and bordered in theme colours.
class Card final : public QWidget {
public:
    Card(ThemeColor fill, std::optional<ThemeColor> border) : m_fill(fill), m_border(border)
    {
        setAttribute(Qt::WA_StyledBackground, false);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(m_border ? QPen(m_border->in(*this), 1) : Qt::NoPen);
        painter.setBrush(m_fill.in(*this));
        painter.drawRoundedRect(area, cornerRadius, cornerRadius);
    }

private:
    ThemeColor m_fill;
    std::optional<ThemeColor> m_border;
};

// A share used as a filled bar, with the cap as a marker across it.
class ShareBar final : public QWidget {
public:
    ShareBar() { setFixedHeight(6); }

    void show(double value, std::optional<double> pace, ThemeColor color)
    {
        m_value = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0;
        m_pace = pace;
        m_color = color;
        update();
    }
    std::optional<double> pace() const { return m_pace; }
    ThemeColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::fill.in(*this));
        const double radius = height() / 2.0;
        painter.drawRoundedRect(rect(), radius, radius);
        painter.setBrush(m_color.in(*this));
        painter.drawRoundedRect(QRectF(0, 0, width() * m_value, height()), radius, radius);
        if (m_pace) {
            const double x = width() * std::clamp(*m_pace, 0.0, 1.0);
            painter.setBrush(Theme::text.in(*this));
            painter.drawRect(QRectF(std::min(x, width() - 2.0), -1, 2, height() + 2));
        }
    }

private:
    double m_value = 0;
    std::optional<double> m_pace;
    ThemeColor m_color = Theme::accent;
};

// A tag as a small capsule: struck through while hidden, tinted when it is the owner's own.
class TagChip final : public QAbstractButton {
public:
    TagChip(const std::string& tag, bool added, bool hidden) : m_added(added), m_hidden(hidden)
    {
        setText(qt(tag));
        setCursor(Qt::PointingHandCursor);
        QFont font = Theme::monospacedFont(11);
        font.setStrikeOut(hidden);
        setFont(font);
        setAccessibleName(qt(tag) + (hidden ? QStringLiteral(" (hidden)") : QString()));
    }
    bool isHiddenTag() const { return m_hidden; }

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
    bool m_hidden;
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

// A row of checkable buttons of which one is on, like a segmented picker.
class Segments final : public QWidget {
public:
    Segments(const QStringList& titles, const QString& name, std::function<void(int)> chosen)
        : m_chosen(std::move(chosen))
    {
        setObjectName(name);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_group.setExclusive(true);
        for (int index = 0; index < titles.size(); ++index) {
            auto* button = new QPushButton(titles[index]);
            button->setObjectName(name + QLatin1Char('.') + QString::number(index));
            button->setCheckable(true);
            button->setFont(Theme::font(12));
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

void setVisibleIn(QWidget* widget, bool visible)
{
    if (widget->isVisibleTo(widget->parentWidget()) != visible || widget->isHidden() == visible)
        widget->setVisible(visible);
}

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
    ThemedLabel* teamSlotsText = nullptr;
    ThemedLabel* teamSlotsError = nullptr;
    QCheckBox* lendIdle = nullptr;
    ThemedLabel* loadCapText = nullptr;
    ShareBar* loadBar = nullptr;
    QSlider* loadSlider = nullptr;
    ThemedLabel* loadLine = nullptr;
    ThemedLabel* loadCapError = nullptr;

    QVBoxLayout* limits = nullptr;
    std::string limitsShape;
    std::vector<std::function<void()>> limitRefreshers;
    Segments* teamOnly = nullptr;
    ThemedLabel* footnote = nullptr;
    ThemedLabel* capsError = nullptr;

    ThemedLabel* headline = nullptr;
    QVBoxLayout* summaryLines = nullptr;

    QWidget* detected = nullptr;
    QWidget* own = nullptr;
    std::string tagsShape;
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
    auto* card = new Card(Theme::cardBG, Theme::stroke);
    inside = new QVBoxLayout(card);
    inside->setContentsMargins(groupPadding, groupPadding, groupPadding, groupPadding);
    inside->setSpacing(12);
    column->addWidget(card);
    return group;
}

ThemedLabel* errorLine(const QString& name)
{
    auto* line = named(wrapped(QString(), Theme::State::cancelled, 11.5), name);
    line->hide();
    return line;
}

void showProblem(ThemedLabel* line, const std::vector<Problem>& problems, Problem::Field field)
{
    QStringList texts;
    for (const auto& problem : problems)
        if (problem.field == field)
            texts << qt(problem.text);
    line->setText(texts.join(QLatin1Char('\n')));
    setVisibleIn(line, !texts.isEmpty());
}

} // namespace machinesettingsparts

MachineSettingsSheet::MachineSettingsSheet(AppState& state, std::string machineID, QWidget* parent)
    : QDialog(parent), m_state(state), m_machineID(std::move(machineID)), m_parts(std::make_unique<Parts>())
{
    setObjectName(QStringLiteral("machineSettings"));
    setWindowModality(Qt::WindowModal);
    if (const auto* current = machine())
        m_draft = seed(*current);
    build();
    if (auto* client = m_state.client()) {
        connect(client, &ZezuzozClient::machinesChanged, this, &MachineSettingsSheet::refreshSoon);
        connect(client, &ZezuzozClient::zezuzozTasksChanged, this, &MachineSettingsSheet::refreshSoon);
    }
    refresh();
}

MachineSettingsSheet::~MachineSettingsSheet() = default;

const Wire::Machine* MachineSettingsSheet::machine() const
{
    const auto* client = m_state.client();
    if (!client)
        return nullptr;
    for (const auto& candidate : client->feed().machines())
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
    refreshSoon();
}

void MachineSettingsSheet::refreshSoon()
{
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshQueued = false;
        refresh();
    });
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
    const bool hasTeammates = !teammatesTasks(m_state.client()->zezuzozTasks(), *current).empty();
    const auto payload = message(m_draft, *current, hasTeammates, m_state.clock().wallNow(), QTimeZone::systemTimeZone());
    if (!m_state.client()->send(Wire::ClientMessage(payload))) {
        footer.setText(QStringLiteral("Not sent: you're offline. Your changes are still here; save again once "
                                      "you're back online."));
        footer.show();
        return false;
    }
    accept();
    return true;
}

void MachineSettingsSheet::build()
{
    auto& parts = *m_parts;
    setPalette(palette());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("machineSettings.scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    parts.content = new QWidget;
    parts.content->setObjectName(QStringLiteral("machineSettings.content"));
    auto* column = new QVBoxLayout(parts.content);
    column->setContentsMargins(sheetPadding, sheetPadding, sheetPadding, sheetPadding);
    column->setSpacing(20);
    scroll->setWidget(parts.content);
    outer->addWidget(scroll, 1);

    // Header.
    auto* header = new QVBoxLayout;
    header->setSpacing(6);
    parts.title = named(label(QString(), Theme::text, 20, QFont::DemiBold), QStringLiteral("machineSettings.title"));
    header->addWidget(parts.title);
    header->addWidget(wrapped(QStringLiteral("Planner, builder and reviewer sessions run here for your tasks first, "
                                             "and for teammates' shareable tasks in team slots."),
                              Theme::textMuted, 13));
    column->addLayout(header);

    // Slots.
    QVBoxLayout* slotGroup = nullptr;
    column->addWidget(sheetGroup(QStringLiteral("Slots"), QStringLiteral("machineSettings.slots"), slotGroup));
    parts.automatic = switchBox(QStringLiteral("Work it out from the machine's cores"), QStringLiteral("machineSettings.automatic"));
    connect(parts.automatic, &QCheckBox::toggled, this, [this](bool on) { edit([on](SettingsDraft& d) { d.automatic = on; }); });
    slotGroup->addWidget(parts.automatic);
    parts.automaticSessions = named(label(QString(), Theme::textMuted, 12.5), QStringLiteral("machineSettings.sessions.automatic"));
    parts.automaticRow = row(label(QStringLiteral("Sessions at once"), Theme::text, 12.5), parts.automaticSessions);
    slotGroup->addWidget(parts.automaticRow);
    parts.sessions = new QSpinBox;
    parts.sessions->setObjectName(QStringLiteral("machineSettings.sessions"));
    parts.sessions->setRange(0, int(mostSessions));
    connect(parts.sessions, &QSpinBox::valueChanged, this,
            [this](int value) { edit([value](SettingsDraft& d) { d.capacity = std::uint32_t(std::max(value, 0)); }); });
    parts.fixedRow = row(label(QStringLiteral("Sessions at once"), Theme::text, 12.5), parts.sessions);
    slotGroup->addWidget(parts.fixedRow);
    parts.sessionsError = errorLine(QStringLiteral("machineSettings.sessions.error"));
    slotGroup->addWidget(parts.sessionsError);

    parts.teamSlots = new QSpinBox;
    parts.teamSlots->setObjectName(QStringLiteral("machineSettings.teamSlots"));
    connect(parts.teamSlots, &QSpinBox::valueChanged, this,
            [this](int value) { edit([value](SettingsDraft& d) { d.teamSlots = std::uint32_t(std::max(value, 0)); }); });
    parts.teamSlotsText = named(label(QString(), Theme::textMuted, 12.5), QStringLiteral("machineSettings.teamSlots.text"));
    auto* teamValue = new QWidget;
    auto* teamLayout = new QHBoxLayout(teamValue);
    teamLayout->setContentsMargins(0, 0, 0, 0);
    teamLayout->addWidget(parts.teamSlotsText);
    teamLayout->addWidget(parts.teamSlots);
    slotGroup->addWidget(row(label(QStringLiteral("Team slots"), Theme::text, 12.5), teamValue));
    parts.teamSlotsError = errorLine(QStringLiteral("machineSettings.teamSlots.error"));
    slotGroup->addWidget(parts.teamSlotsError);

    parts.lendIdle = switchBox(QStringLiteral("Lend every idle slot to the team"), QStringLiteral("machineSettings.lendIdle"));
    connect(parts.lendIdle, &QCheckBox::toggled, this, [this](bool on) { edit([on](SettingsDraft& d) { d.lendIdle = on; }); });
    slotGroup->addWidget(parts.lendIdle);

    auto* load = new QVBoxLayout;
    load->setSpacing(4);
    parts.loadCapText = named(label(QString(), Theme::textMuted, 12.5), QStringLiteral("machineSettings.loadCap.text"));
    load->addWidget(row(label(QStringLiteral("Don't start teammates' work above"), Theme::text, 12.5), parts.loadCapText));
    parts.loadBar = new ShareBar;
    parts.loadBar->setObjectName(QStringLiteral("machineSettings.loadBar"));
    load->addWidget(parts.loadBar);
    parts.loadSlider = capSlider(QStringLiteral("machineSettings.loadCap"));
    connect(parts.loadSlider, &QSlider::valueChanged, this,
            [this](int position) { edit([position](SettingsDraft& d) { d.loadCap = sliderValue(position); }); });
    load->addWidget(parts.loadSlider);
    parts.loadLine = named(label(QString(), Theme::textMuted, 11.5), QStringLiteral("machineSettings.loadLine"));
    load->addWidget(parts.loadLine);
    parts.loadCapError = errorLine(QStringLiteral("machineSettings.loadCap.error"));
    load->addWidget(parts.loadCapError);
    slotGroup->addLayout(load);

    // Plan limits.
    QVBoxLayout* limits = nullptr;
    column->addWidget(sheetGroup(QStringLiteral("Plan limits"), QStringLiteral("machineSettings.planLimits"), limits));
    parts.limits = new QVBoxLayout;
    parts.limits->setSpacing(12);
    limits->addLayout(parts.limits);
    auto* applies = new QHBoxLayout;
    applies->setSpacing(10);
    applies->addWidget(label(QStringLiteral("Limits apply to"), Theme::textMuted, 12.5));
    parts.teamOnly = new Segments({QStringLiteral("All work"), QStringLiteral("Teammates' work")},
                                  QStringLiteral("machineSettings.teamOnly"),
                                  [this](int index) { edit([index](SettingsDraft& d) { d.teamOnly = index == 1; }); });
    applies->addWidget(parts.teamOnly);
    limits->addLayout(applies);
    parts.footnote = named(wrapped(QString(), Theme::textFaint, 11.5), QStringLiteral("machineSettings.footnote"));
    limits->addWidget(parts.footnote);
    parts.capsError = errorLine(QStringLiteral("machineSettings.caps.error"));
    limits->addWidget(parts.capsError);

    // Summary.
    auto* summary = new Card(Theme::fillSubtle, std::nullopt);
    summary->setObjectName(QStringLiteral("machineSettings.summary"));
    auto* summaryRow = new QHBoxLayout(summary);
    summaryRow->setContentsMargins(groupPadding, groupPadding, groupPadding, groupPadding);
    summaryRow->setSpacing(10);
    summaryRow->addWidget(new SymbolView("info.circle"_symbol, Theme::textMuted, 14), 0, Qt::AlignTop);
    auto* summaryColumn = new QVBoxLayout;
    summaryColumn->setSpacing(4);
    parts.headline = named(wrapped(QString(), Theme::text, 12.5), QStringLiteral("machineSettings.headline"));
    parts.headline->setFont(Theme::font(12.5, QFont::Medium));
    summaryColumn->addWidget(parts.headline);
    parts.summaryLines = new QVBoxLayout;
    parts.summaryLines->setSpacing(4);
    summaryColumn->addLayout(parts.summaryLines);
    summaryRow->addLayout(summaryColumn, 1);
    column->addWidget(summary);

    // Tags.
    QVBoxLayout* tags = nullptr;
    column->addWidget(sheetGroup(QStringLiteral("Tags"), QStringLiteral("machineSettings.tags"), tags));
    parts.detected = new QWidget;
    parts.detected->setObjectName(QStringLiteral("machineSettings.detectedTags"));
    new QVBoxLayout(parts.detected);
    parts.detected->layout()->setContentsMargins(0, 0, 0, 0);
    tags->addWidget(parts.detected);
    parts.own = new QWidget;
    parts.own->setObjectName(QStringLiteral("machineSettings.ownTags"));
    auto* ownFlow = new FlowLayout(parts.own);
    ownFlow->setSpacing(5);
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
    parts.tagRefusal = errorLine(QStringLiteral("machineSettings.newTag.refusal"));
    tags->addWidget(parts.tagRefusal);
    parts.tagsError = errorLine(QStringLiteral("machineSettings.tags.error"));
    tags->addWidget(parts.tagsError);
    tags->addWidget(wrapped(QStringLiteral("Click a detected tag to hide it. Your own tags use lowercase letters, "
                                           "digits and dashes."),
                            Theme::textFaint, 11.5));

    // Pause.
    QVBoxLayout* pause = nullptr;
    column->addWidget(sheetGroup(QStringLiteral("Pause"), QStringLiteral("machineSettings.pause"), pause));
    parts.paused = switchBox(QStringLiteral("Pause factory work here"), QStringLiteral("machineSettings.paused"));
    connect(parts.paused, &QCheckBox::toggled, this, [this](bool on) { edit([on](SettingsDraft& d) { d.paused = on; }); });
    pause->addWidget(parts.paused);
    parts.pauseScope = new Segments({qt(std::string(raw(PauseScope::newWork))), qt(std::string(raw(PauseScope::everything)))},
                                    QStringLiteral("machineSettings.pauseScope"), [this](int index) {
                                        edit([index](SettingsDraft& d) {
                                            d.pauseScope = index == 0 ? PauseScope::newWork : PauseScope::everything;
                                        });
                                    });
    pause->addWidget(parts.pauseScope);
    const std::array lengths{PauseLength::hour, PauseLength::tonight, PauseLength::untilResumed};
    QStringList lengthTitles;
    for (const auto length : lengths)
        lengthTitles << qt(std::string(raw(length)));
    parts.pauseFor = new Segments(lengthTitles, QStringLiteral("machineSettings.pauseFor"), [this, lengths](int index) {
        edit([length = lengths.at(std::size_t(index))](SettingsDraft& d) { d.pauseFor = length; });
    });
    pause->addWidget(parts.pauseFor);
    parts.handOff = new QCheckBox;
    parts.handOff->setObjectName(QStringLiteral("machineSettings.handOff"));
    parts.handOff->setFont(Theme::font(12.5));
    connect(parts.handOff, &QCheckBox::toggled, this, [this](bool on) { edit([on](SettingsDraft& d) { d.handOff = on; }); });
    pause->addWidget(parts.handOff);
    parts.pauseHelp = named(wrapped(QString(), Theme::textFaint, 11.5), QStringLiteral("machineSettings.pauseHelp"));
    pause->addWidget(parts.pauseHelp);
    column->addStretch(1);

    // Footer, outside the scrolled part so that saving is always at hand.
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(sheetPadding, 12, sheetPadding, sheetPadding);
    footer->setSpacing(8);
    parts.footerError = errorLine(QStringLiteral("machineSettings.footerError"));
    footer->addWidget(parts.footerError, 1);
    footer->addStretch(0);
    auto* cancel = new SecondaryButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("machineSettings.cancel"));
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    footer->addWidget(cancel);
    parts.save = new PrimaryButton(QStringLiteral("Save"), std::nullopt);
    parts.save->setObjectName(QStringLiteral("machineSettings.save"));
    connect(parts.save, &QAbstractButton::clicked, this, [this] { save(); });
    footer->addWidget(parts.save);
    outer->addLayout(footer);

    setFixedWidth(sheetWidth);
}

void MachineSettingsSheet::refresh()
{
    const auto* current = machine();
    if (!current) {
        if (isVisible())
            reject();
        return;
    }
    auto& parts = *m_parts;
    const auto& draft = m_draft;
    const QSignalBlocker blockers[] = {QSignalBlocker(parts.automatic), QSignalBlocker(parts.sessions),
                                       QSignalBlocker(parts.teamSlots), QSignalBlocker(parts.lendIdle),
                                       QSignalBlocker(parts.loadSlider), QSignalBlocker(parts.paused),
                                       QSignalBlocker(parts.handOff)};
    const auto found = problems(draft, *current);

    parts.title->setText(QStringLiteral("Zezuzoz work on ") + qt(current->name));
    parts.automatic->setChecked(draft.automatic);
    parts.automaticSessions->setText(qt(automaticSessionsText(*current)));
    setVisibleIn(parts.automaticRow, draft.automatic);
    setVisibleIn(parts.fixedRow, !draft.automatic);
    parts.sessions->setValue(int(std::min(draft.capacity, mostSessions)));
    showProblem(parts.sessionsError, found, Problem::Field::sessions);
    // Never lowered under the person's hands: a count above the bound shows as a problem instead.
    parts.teamSlots->setRange(0, int(std::max(sessionBound(draft, *current), draft.teamSlots)));
    parts.teamSlots->setValue(int(draft.teamSlots));
    parts.teamSlotsText->setText(qt(teamSlotsText(draft.teamSlots)));
    showProblem(parts.teamSlotsError, found, Problem::Field::teamSlots);
    parts.lendIdle->setChecked(draft.lendIdle);
    parts.loadCapText->setText(qt(loadCapText(draft.loadCap)));
    parts.loadSlider->setValue(sliderPosition(draft.loadCap));
    const auto load = machineLoad(*current);
    setVisibleIn(parts.loadBar, load.has_value());
    setVisibleIn(parts.loadLine, load.has_value());
    if (load) {
        const ThemeColor color = loadOverCap(*load, draft.loadCap) ? Theme::State::awaitingApproval : Theme::State::building;
        parts.loadBar->show(*load, draft.loadCap, color);
        parts.loadLine->setText(qt(loadLineText(*load, draft.loadCap)));
        parts.loadLine->setColor(loadOverCap(*load, draft.loadCap) ? Theme::State::awaitingApproval : Theme::textMuted);
    }
    showProblem(parts.loadCapError, found, Problem::Field::loadCap);

    parts.teamOnly->choose(draft.teamOnly ? 1 : 0);
    parts.footnote->setText(qt(teamOnlyFootnote(draft.teamOnly)));
    showProblem(parts.capsError, found, Problem::Field::caps);

    parts.headline->setText(qt(summaryHeadline(draft, *current)));
    while (auto* item = parts.summaryLines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int lineIndex = 0;
    for (const auto& line : summaryLines(draft, *current))
        parts.summaryLines->addWidget(
            named(wrapped(qt(line), Theme::textMuted, 12), QStringLiteral("machineSettings.summaryLine.%1").arg(lineIndex++)));

    const auto refusal = tagRefusal(draft.newTag, draft.extraTags);
    parts.addTag->setEnabled(cleanedTag(draft.newTag, draft.extraTags).has_value());
    parts.tagRefusal->setText(refusal ? qt(*refusal) : QString());
    setVisibleIn(parts.tagRefusal, refusal.has_value());
    showProblem(parts.tagsError, found, Problem::Field::tags);

    const bool hasTeammates = !teammatesTasks(m_state.client()->zezuzozTasks(), *current).empty();
    parts.paused->setChecked(draft.paused);
    setVisibleIn(parts.pauseScope, draft.paused);
    parts.pauseScope->choose(draft.pauseScope == PauseScope::newWork ? 0 : 1);
    const bool choosingLength = draft.paused && !alreadyPaused(*current);
    setVisibleIn(parts.pauseFor, choosingLength);
    parts.pauseFor->choose(int(draft.pauseFor));
    const auto teammates = teammatesTasks(m_state.client()->zezuzozTasks(), *current);
    setVisibleIn(parts.handOff, choosingLength && hasTeammates && draft.pauseScope == PauseScope::everything);
    parts.handOff->setText(hasTeammates ? qt(handOffLabel(teammates)) : QString());
    parts.handOff->setChecked(draft.handOff);
    parts.pauseHelp->setText(qt(pauseHelp(draft, *current, hasTeammates)));
}
