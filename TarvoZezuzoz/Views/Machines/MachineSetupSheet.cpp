#include "MachineSetupSheet.h"

#include "AccountLimitEditor.h"
#include "MachineSetupParts.h"

#include <TarvoZezuzoz/Components/Visibility.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Machines/AccountLimitRules.h>
#include <TarvoZezuzoz/Models/Machines/MachineSaveRules.h>
#include <TarvoZezuzoz/Models/Machines/MachineSetupRules.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/Views/Usage/UsageBar.h>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include <vector>

using namespace SymbolLiterals;

namespace machinesetupsheetparts {

constexpr int sheetPadding = 28;
constexpr int sectionSpacing = 24;
constexpr int footerHeight = 60;
constexpr int stepSide = 28;
constexpr int nameFieldSlack = 6;

Symbol kindSymbol(Machine::Kind kind)
{
    switch (kind) {
    case Machine::Kind::desktop: return "macstudio"_symbol;
    case Machine::Kind::mini: return "macmini"_symbol;
    case Machine::Kind::laptop: return "laptopcomputer"_symbol;
    }
    return "laptopcomputer"_symbol;
}

QVBoxLayout* column(QWidget* holder, int spacing, int margin = 0)
{
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

// A title over its detail, the left side of every row.
QWidget* titled(const QString& title, ThemedLabel* detail, const QString& name)
{
    auto* holder = new QWidget;
    auto* layout = column(holder, 2);
    layout->addWidget(ThemedLabel::line(title, Theme::text, Theme::font(13, QFont::Medium), nullptr, name + QStringLiteral(".title")));
    detail->setObjectName(name + QStringLiteral(".detail"));
    layout->addWidget(detail);
    return holder;
}

// A section: its title and detail above a bordered card holding its content.
QWidget* section(const QString& title, const QString& detail, QWidget* content, const QString& name)
{
    auto* holder = new QWidget;
    holder->setObjectName(name);
    auto* layout = column(holder, 12);
    auto* heading = new QWidget(holder);
    auto* headingColumn = column(heading, 3);
    headingColumn->addWidget(ThemedLabel::line(title, Theme::text, Theme::font(14, QFont::DemiBold), nullptr, name + QStringLiteral(".title")));
    headingColumn->addWidget(ThemedLabel::wrapped(detail, Theme::textMuted, Theme::font(12), nullptr, name + QStringLiteral(".detail")));
    layout->addWidget(heading);
    auto* card = new MachineSetupBox(Theme::cardBG, Theme::stroke, 12, holder);
    auto* inside = new QVBoxLayout(card);
    inside->setContentsMargins(16, 16, 16, 16);
    inside->addWidget(content);
    layout->addWidget(card);
    return holder;
}

struct Stepper {
    QWidget* row = nullptr;
    MachineSetupButton* minus = nullptr;
    ThemedLabel* value = nullptr;
    MachineSetupButton* plus = nullptr;
    ThemedLabel* detail = nullptr;

    void show(int current, const MachineSetupRules::StepRange& range, const std::string& detailText) const
    {
        value->setText(QString::number(current));
        minus->setEnabled(range.canStepDown(current));
        plus->setEnabled(range.canStepUp(current));
        detail->setText(QString::fromStdString(detailText));
    }
};

// A row with a title and detail on the left and the minus, value, plus stepper on the right. The
// buttons ask for one step; the sheet keeps what it stores within the range.
Stepper stepperRow(const QString& title, const QString& name, QWidget* context, const std::function<void(int)>& step)
{
    Stepper stepper;
    stepper.row = new QWidget;
    stepper.row->setObjectName(name);
    auto* layout = new QHBoxLayout(stepper.row);
    layout->setContentsMargins(0, 0, 0, 0);
    stepper.detail = ThemedLabel::line(QString(), Theme::textMuted, Theme::font(12));
    layout->addWidget(titled(title, stepper.detail, name), 1);
    auto* well = new MachineSetupBox(Theme::fill, std::nullopt, 7);
    auto* controls = new QHBoxLayout(well);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(0);
    stepper.minus = new MachineSetupButton("minus"_symbol, 10.5, stepSide, well);
    stepper.minus->setObjectName(name + QStringLiteral(".minus"));
    stepper.value = ThemedLabel::line(QString(), Theme::text, Theme::font(13, QFont::DemiBold), nullptr, name + QStringLiteral(".value"));
    stepper.value->setAlignment(Qt::AlignCenter);
    stepper.value->setFixedWidth(28);
    stepper.plus = new MachineSetupButton("plus"_symbol, 10.5, stepSide, well);
    stepper.plus->setObjectName(name + QStringLiteral(".plus"));
    controls->addWidget(stepper.minus);
    controls->addWidget(stepper.value);
    controls->addWidget(stepper.plus);
    layout->addWidget(well, 0, Qt::AlignVCenter);
    QObject::connect(stepper.minus, &QAbstractButton::clicked, context, [step] { step(-1); });
    QObject::connect(stepper.plus, &QAbstractButton::clicked, context, [step] { step(+1); });
    return stepper;
}

MachineSetupSwitch* toggleRow(const QString& title, const QString& detail, const QString& name, QVBoxLayout& into)
{
    auto* row = new QWidget;
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(titled(title, ThemedLabel::wrapped(detail, Theme::textMuted, Theme::font(12)), name), 1);
    auto* toggle = new MachineSetupSwitch(row);
    toggle->setObjectName(name + QStringLiteral(".switch"));
    toggle->setAccessibleName(title);
    layout->addWidget(toggle, 0, Qt::AlignVCenter);
    into.addWidget(row);
    return toggle;
}

// The footer's buttons: 32 high on radius 8, the primary one on the accent colour.
MachineSetupButton* footerButton(const QString& title, bool primary, const QString& name)
{
    const MachineSetupButton::Look look = primary ? MachineSetupButton::Look{Theme::accent, Theme::onAccent, 16, 32, 8, true}
                                                  : MachineSetupButton::Look{Theme::fill, Theme::text, 14, 32, 8, true};
    auto* button = new MachineSetupButton(title, Theme::font(13, primary ? QFont::DemiBold : QFont::Normal), look);
    button->setObjectName(name);
    return button;
}

} // namespace machinesetupsheetparts

using namespace machinesetupsheetparts;

struct MachineSetupSheet::Parts {
    QScrollArea* scroll = nullptr;
    QLineEdit* name = nullptr;
    Stepper sessions;
    Stepper team;
    MachineSetupSwitch* lendIdle = nullptr;
    ThemedLabel* loadCap = nullptr;
    UsageBar* loadBar = nullptr;
    QSlider* loadSlider = nullptr;
    ThemedLabel* loadNote = nullptr;
    // One editor per limit on a known account, with the index of its limit.
    std::vector<std::pair<std::size_t, AccountLimitEditor*>> editors;
    MachineSetupSegments* scope = nullptr;
    ThemedLabel* scopeNote = nullptr;
    ThemedLabel* headline = nullptr;
    QVBoxLayout* lines = nullptr;
    std::vector<ThemedLabel*> summaryLines;
    ThemedLabel* refusal = nullptr;
    MachineSetupButton* primary = nullptr;
};

MachineSetupSheet::MachineSetupSheet(AppState& state, MachineSheet sheet, QWidget* parent)
    : QDialog(parent),
      m_state(state),
      m_sheet(std::move(sheet)),
      m_machine(state.demo().setupMachine(m_sheet)),
      m_openedID(m_machine.id),
      m_openedOnModel(m_sheet.editing && state.demo().machine(*m_sheet.editing) != nullptr),
      m_parts(std::make_unique<Parts>())
{
    setObjectName(QStringLiteral("MachineSetupSheet"));
    setWindowTitle(QString::fromStdString(MachineSetupRules::title(m_sheet, m_openedID)));
    setWindowModality(Qt::WindowModal);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().height() : sheetHeight;
    setFixedSize(sheetWidth, std::min(sheetHeight, room));
    build();
    connect(&m_state.demo(), &DemoOrganisation::machinesChanged, this, [this] { m_followCall.schedule(); });
    refresh();
}

MachineSetupSheet::~MachineSetupSheet() = default;

bool MachineSetupSheet::eventFilter(QObject* watched, QEvent* event)
{
    const bool resized = watched == m_parts->scroll->viewport() && event->type() == QEvent::Resize;
    const bool relaid = watched == m_parts->scroll->widget() && event->type() == QEvent::LayoutRequest;
    if (resized || relaid)
        m_fitCall.schedule();
    return QDialog::eventFilter(watched, event);
}

void MachineSetupSheet::fitContent()
{
    // Wrapped texts make the content's height depend on its width; the scroll area alone would
    // squeeze it below that height rather than scroll. Asked once the layout has settled.
    QWidget* content = m_parts->scroll->widget();
    content->setMinimumHeight(content->heightForWidth(m_parts->scroll->viewport()->width()));
}

void MachineSetupSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::editorBG.in(*this));
}

void MachineSetupSheet::build()
{
    auto* outer = column(this, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("setup.scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* parts = column(content, sectionSpacing, sheetPadding);
    parts->addWidget(buildHeader());
    parts->addWidget(buildSlots());
    parts->addWidget(buildLimits());
    parts->addWidget(buildSummary());
    parts->addStretch(1);
    scroll->setWidget(content);
    m_parts->scroll = scroll;
    scroll->viewport()->installEventFilter(this);
    content->installEventFilter(this);
    outer->addWidget(scroll, 1);
    outer->addWidget(new Hairline(false, this));
    outer->addWidget(buildFooter());
}

QWidget* MachineSetupSheet::buildHeader()
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("setup.header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    auto* tile = new MachineSetupBox(Theme::fill, std::nullopt, 12);
    tile->setFixedSize(48, 48);
    auto* tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    auto* kind = new SymbolView(kindSymbol(m_machine.kind), Theme::textMuted, 24, tile);
    kind->setObjectName(QStringLiteral("setup.kind"));
    tileLayout->addWidget(kind, 0, Qt::AlignCenter);
    row->addWidget(tile);

    auto* words = new QWidget;
    auto* wordsColumn = column(words, 4);
    wordsColumn->addWidget(ThemedLabel::line(QString::fromStdString(MachineSetupRules::title(m_sheet, m_openedID)), Theme::text,
                                             Theme::font(20, QFont::DemiBold), nullptr, QStringLiteral("setup.title")));
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    m_parts->name = new QLineEdit(QString::fromStdString(m_machine.id));
    m_parts->name->setObjectName(QStringLiteral("setup.name"));
    m_parts->name->setPlaceholderText(QStringLiteral("Machine name"));
    m_parts->name->setAccessibleName(QStringLiteral("Machine name"));
    // A machine keeps its name; only a new one is named here.
    m_parts->name->setEnabled(m_sheet.isNew());
    m_parts->name->setFont(Theme::monospacedFont(13));
    m_parts->name->setFrame(false);
    m_parts->name->setTextMargins(0, 0, 0, 0);
    // The field lies on the sheet itself; its text colour still follows the scheme.
    QPalette clear;
    clear.setColor(QPalette::Base, Qt::transparent);
    m_parts->name->setPalette(clear);
    nameRow->addWidget(m_parts->name);
    nameRow->addWidget(ThemedLabel::line(QStringLiteral("· ") + QString::fromStdString(m_machine.model), Theme::textMuted, Theme::font(12.5), nullptr,
                                         QStringLiteral("setup.model")));
    nameRow->addStretch(1);
    wordsColumn->addLayout(nameRow);
    row->addWidget(words, 1);
    connect(m_parts->name, &QLineEdit::textEdited, this, [this](const QString& typed) {
        edit([&typed](Machine& machine) { machine.id = typed.toStdString(); });
    });
    return header;
}

QWidget* MachineSetupSheet::buildSlots()
{
    using namespace MachineSetupRules;
    auto* content = new QWidget;
    auto* layout = column(content, 14);
    m_parts->sessions = stepperRow(QStringLiteral("Sessions at once"), QStringLiteral("setup.sessions"), this, [this](int step) {
        edit([step](Machine& machine) { setCapacity(machine, machine.capacity + step); });
    });
    layout->addWidget(m_parts->sessions.row);
    m_parts->team = stepperRow(QStringLiteral("Shared with the team"), QStringLiteral("setup.team"), this, [this](int step) {
        edit([step](Machine& machine) { setTeamSlots(machine, machine.teamSlots + step); });
    });
    layout->addWidget(m_parts->team.row);
    m_parts->lendIdle = toggleRow(QStringLiteral("Lend idle slots"),
                                  QStringLiteral("Shareable team work can borrow free personal slots. Pauses on battery."),
                                  QStringLiteral("setup.lend"), *layout);
    connect(m_parts->lendIdle, &QAbstractButton::toggled, this, [this](bool on) { edit([on](Machine& machine) { machine.lendIdle = on; }); });

    auto* load = new QWidget;
    load->setObjectName(QStringLiteral("setup.load"));
    auto* loadColumn = column(load, 7);
    auto* capRow = new QHBoxLayout;
    capRow->addWidget(titled(QStringLiteral("Pause team work under heavy load"),
                             ThemedLabel::wrapped(QStringLiteral(
                                                      "Above this CPU and memory load, teammates' tasks won't start here. Yours still can."),
                                                  Theme::textMuted, Theme::font(12)),
                             QStringLiteral("setup.load")),
                      1);
    m_parts->loadCap = ThemedLabel::line(QString(), Theme::text, Theme::font(13, QFont::DemiBold), nullptr, QStringLiteral("setup.loadCap"));
    capRow->addWidget(m_parts->loadCap, 0, Qt::AlignVCenter);
    loadColumn->addLayout(capRow);
    m_parts->loadBar = new UsageBar(UsageBarLook{7, UsageBarLook::Marker::cap}, load);
    m_parts->loadBar->setObjectName(QStringLiteral("setup.loadBar"));
    loadColumn->addWidget(m_parts->loadBar);
    m_parts->loadSlider = new QSlider(Qt::Horizontal, load);
    m_parts->loadSlider->setObjectName(QStringLiteral("setup.loadSlider"));
    m_parts->loadSlider->setAccessibleName(QStringLiteral("Pause team work under heavy load"));
    m_parts->loadSlider->setRange(AccountLimitRules::stepPosition(lowestLoadCap), AccountLimitRules::stepPosition(highestLoadCap));
    m_parts->loadSlider->setPageStep(1);
    loadColumn->addWidget(m_parts->loadSlider);
    m_parts->loadNote = ThemedLabel::line(QString(), Theme::textMuted, Theme::font(11.5), nullptr, QStringLiteral("setup.loadNote"));
    loadColumn->addWidget(m_parts->loadNote);
    layout->addWidget(load);
    connect(m_parts->loadSlider, &QSlider::valueChanged, this, [this](int position) {
        edit([position](Machine& machine) { setLoadCap(machine, AccountLimitRules::positionValue(position)); });
    });
    return section(QStringLiteral("Slots"), QStringLiteral("How many agent sessions this machine runs at once."), content,
                   QStringLiteral("setup.slots"));
}

QWidget* MachineSetupSheet::buildLimits()
{
    auto* content = new QWidget;
    auto* layout = column(content, 14);
    for (const MachineSetupRules::LimitAccount& known : MachineSetupRules::limitAccounts(m_machine, ZezuzozData::usageAccounts())) {
        auto* editor = new AccountLimitEditor(known.account, m_machine.limits[known.limit], content);
        const std::size_t index = known.limit;
        connect(editor, &AccountLimitEditor::limitEdited, this,
                [this, index](const UsageLimit& limit) { edit([index, &limit](Machine& machine) { machine.limits[index] = limit; }); });
        m_parts->editors.emplace_back(index, editor);
        layout->addWidget(editor);
    }
    auto* scopeRow = new QHBoxLayout;
    scopeRow->setSpacing(10);
    scopeRow->addWidget(ThemedLabel::line(QStringLiteral("Limits apply to"), Theme::textMuted, Theme::font(12.5)));
    const QStringList scopes{QString::fromStdString(std::string(UsageLimit::text(UsageLimit::Scope::all))),
                             QString::fromStdString(std::string(UsageLimit::text(UsageLimit::Scope::team)))};
    m_parts->scope = new MachineSetupSegments(scopes, QStringLiteral("setup.scope"), [this](int index) {
        edit([index](Machine& machine) { machine.limitScope = index == 1 ? UsageLimit::Scope::team : UsageLimit::Scope::all; });
    });
    scopeRow->addWidget(m_parts->scope);
    scopeRow->addStretch(1);
    layout->addLayout(scopeRow);
    m_parts->scopeNote = ThemedLabel::wrapped(QString(), Theme::textFaint, Theme::font(11.5), nullptr, QStringLiteral("setup.scopeNote"));
    layout->addWidget(m_parts->scopeNote);
    return section(QStringLiteral("Usage limits"),
                   QStringLiteral("Stop starting new sessions here once an account reaches these levels, so you keep some of your "
                                  "plan for your own work. Running sessions finish their current step."),
                   content, QStringLiteral("setup.limits"));
}

QWidget* MachineSetupSheet::buildSummary()
{
    auto* box = new MachineSetupBox(Theme::fillSubtle, std::nullopt, 10);
    box->setObjectName(QStringLiteral("setup.summary"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(10);
    row->addWidget(new SymbolView("info.circle"_symbol, Theme::textMuted, 12), 0, Qt::AlignTop);
    auto* words = new QWidget;
    m_parts->lines = column(words, 4);
    m_parts->headline = ThemedLabel::wrapped(QString(), Theme::text, Theme::font(12.5), nullptr, QStringLiteral("setup.summary.headline"));
    m_parts->headline->setFont(Theme::font(12.5, QFont::Medium));
    m_parts->lines->addWidget(m_parts->headline);
    row->addWidget(words, 1);
    return box;
}

QWidget* MachineSetupSheet::buildFooter()
{
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("setup.footer"));
    footer->setFixedHeight(footerHeight);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(sheetPadding, 0, sheetPadding, 0);
    row->setSpacing(10);
    m_parts->refusal = ThemedLabel::elided(QString(), Theme::State::cancelled, Theme::font(12), nullptr, QStringLiteral("setup.refusal"));
    row->addWidget(m_parts->refusal);
    row->addStretch(1);
    auto* cancel = footerButton(QStringLiteral("Cancel"), false, QStringLiteral("setup.cancel"));
    row->addWidget(cancel);
    m_parts->primary = footerButton(QString::fromStdString(MachineSetupRules::primaryTitle(m_sheet)), true, QStringLiteral("setup.save"));
    row->addWidget(m_parts->primary);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_parts->primary, &QAbstractButton::clicked, this, [this] { save(); });
    return footer;
}

void MachineSetupSheet::edit(const std::function<void(Machine&)>& change)
{
    change(m_machine);
    refresh();
}

void MachineSetupSheet::followModel()
{
    if (m_openedOnModel)
        if (const Machine* live = m_state.demo().machine(*m_sheet.editing))
            m_machine = MachineSetupRules::followingLive(m_machine, *live);
    refresh();
}

bool MachineSetupSheet::save()
{
    m_followCall.flush();
    m_refusal = m_state.demo().saveMachine(m_machine, m_sheet.editing);
    if (m_refusal) {
        refreshFooter();
        return false;
    }
    accept();
    return true;
}

void MachineSetupSheet::refresh()
{
    if (m_parts->name->text() != QString::fromStdString(m_machine.id))
        m_parts->name->setText(QString::fromStdString(m_machine.id));
    const QString shownName = m_parts->name->text().isEmpty() ? m_parts->name->placeholderText() : m_parts->name->text();
    m_parts->name->setFixedWidth(m_parts->name->fontMetrics().horizontalAdvance(shownName) + nameFieldSlack);
    refreshSlots();
    refreshLimits();
    refreshSummary();
    m_refusal = MachineSaveRules::refusal(m_state.demo().machines(), m_machine, m_sheet.editing);
    refreshFooter();
    m_fitCall.schedule();
}

void MachineSetupSheet::refreshSlots()
{
    using namespace MachineSetupRules;
    m_parts->sessions.show(m_machine.capacity, sessionsRange(m_machine), sessionsDetail(m_sheet, m_machine));
    m_parts->team.show(m_machine.teamSlots, teamSlotsRange(m_machine), teamSlotsDetail(m_machine));
    const QSignalBlocker lendBlocker(m_parts->lendIdle);
    m_parts->lendIdle->setChecked(m_machine.lendIdle);
    const bool over = overLoadCap(m_machine);
    const ThemeColor loadColor = over ? Theme::State::awaitingApproval : Theme::State::building;
    m_parts->loadCap->setText(QString::fromStdString(loadCapText(m_machine)));
    m_parts->loadBar->bind(m_machine.load, loadColor, m_machine.loadCap);
    const QSignalBlocker sliderBlocker(m_parts->loadSlider);
    m_parts->loadSlider->setValue(AccountLimitRules::stepPosition(m_machine.loadCap));
    m_parts->loadNote->setText(QString::fromStdString(loadNote(m_sheet, m_machine)));
    m_parts->loadNote->setColor(over ? Theme::State::awaitingApproval : Theme::textMuted);
}

void MachineSetupSheet::refreshLimits()
{
    for (const auto& [index, editor] : m_parts->editors)
        editor->setLimit(m_machine.limits[index]);
    const bool team = m_machine.limitScope == UsageLimit::Scope::team;
    m_parts->scope->choose(team ? 1 : 0);
    m_parts->scopeNote->setText(QString::fromStdString(MachineSetupRules::scopeNote(m_machine.limitScope)));
}

void MachineSetupSheet::refreshSummary()
{
    const MachineSetupRules::Summary summary = MachineSetupRules::summary(m_machine, ZezuzozData::usageAccounts());
    m_parts->headline->setText(QString::fromStdString(summary.headline));
    std::vector<ThemedLabel*>& shown = m_parts->summaryLines;
    while (shown.size() < summary.lines.size()) {
        shown.push_back(ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(12), nullptr, QStringLiteral("setup.summary.line")));
        m_parts->lines->addWidget(shown.back());
    }
    while (shown.size() > summary.lines.size()) {
        delete shown.back();
        shown.pop_back();
    }
    for (std::size_t index = 0; index < shown.size(); ++index)
        shown[index]->setText(QString::fromStdString(summary.lines[index]));
}

void MachineSetupSheet::refreshFooter()
{
    m_parts->refusal->setText(QString::fromStdString(m_refusal.value_or(std::string())));
    setShown(m_parts->refusal, m_refusal.has_value());
    m_parts->primary->setEnabled(!m_refusal);
    m_parts->primary->setToolTip(QString::fromStdString(m_refusal.value_or(std::string())));
}
