#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Assignment/EffortViews.h>

#include <TarvoZezuzoz/Components/BareButton.h>
#include <TarvoZezuzoz/Components/CardFrame.h>
#include <TarvoZezuzoz/Components/ColorDot.h>
#include <TarvoZezuzoz/Components/EqualDigitsLabel.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Assignment/EffortRules.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <map>
#include <tuple>

using namespace SymbolLiterals;

namespace {

// The name field's box is edged inside with the accent at half strength.
ThemeColor nameBoxEdge()
{
    ThemeColor edge = Theme::accent;
    edge.light.alpha *= 0.5;
    edge.dark.alpha *= 0.5;
    return edge;
}

} // namespace

// The picker ------------------------------------------------------------------------------------------

EffortPicker::EffortPicker(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_taskID(std::move(taskID))
    , m_button(new BareButton(this))
    , m_label(new ThemedLabel(QString(), Theme::text, Theme::font(12.5), m_button))
    , m_nameBox(new CardFrame(6, Theme::fill, nameBoxEdge(), this))
    , m_field(new QLineEdit(m_nameBox))
{
    setObjectName(QStringLiteral("EffortPicker"));
    auto* stack = new QHBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    m_button->setObjectName(QStringLiteral("effortPicker.menu"));
    m_button->setFlat(true);
    m_button->setCursor(Qt::PointingHandCursor);
    auto* label = new QHBoxLayout(m_button);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(4);
    m_label->setObjectName(QStringLiteral("effortPicker.label"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->addWidget(m_label);
    auto* chevron = new SymbolView("chevron.up.chevron.down"_symbol, Theme::textFaint, 8.5, m_button);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->addWidget(chevron);
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    stack->addWidget(m_button);
    m_nameBox->setObjectName(QStringLiteral("effortPicker.nameBox"));
    m_nameBox->setFixedSize(180, 22);
    auto* box = new QHBoxLayout(m_nameBox);
    box->setContentsMargins(7, 0, 7, 0);
    m_field->setObjectName(QStringLiteral("effortPicker.name"));
    m_field->setPlaceholderText(QStringLiteral("Effort name"));
    m_field->setFont(Theme::font(12.5));
    m_field->setFrame(false);
    Theme::clearBase(*m_field);
    m_field->installEventFilter(this);
    box->addWidget(m_field);
    stack->addWidget(m_nameBox);
    stack->addStretch(1);
    connect(m_button, &QPushButton::clicked, this, &EffortPicker::openMenu);
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.popovers().setEffortDraft(text.toStdString()); });
    connect(m_field, &QLineEdit::returnPressed, this, &EffortPicker::submit);
    const auto later = [this] { m_refreshCall.schedule(); };
    connect(&state.taskSource(), &TaskSource::tasksChanged, this, later);
    connect(&state.taskSource().changes(), &ChangeStream::tasksChanged, this, later);
    connect(&state.popovers(), &TaskPopovers::changed, this, &EffortPicker::refresh);
    refresh();
}

bool EffortPicker::isNaming() const
{
    return m_state.popovers().namingEffort() == m_taskID;
}

void EffortPicker::refresh()
{
    m_refreshCall.cancel();
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task)
        return;
    const bool naming = isNaming();
    m_label->setText(QString::fromStdString(EffortRules::label(task->effort)));
    // A button's own size knows nothing of the label laid inside it: it takes the label's whole width.
    m_button->setFixedSize(m_button->layout()->sizeHint());
    m_label->setColor(task->effort ? Theme::text : Theme::textMuted);
    m_button->setToolTip(QString::fromStdString(EffortRules::pickerHelp(ZezuzozData::goal(m_state.liveData(), task->goalID).name)));
    const QString draft = QString::fromStdString(m_state.popovers().effortDraft());
    if (m_field->text() != draft)
        m_field->setText(draft);
    const bool wasNaming = m_nameBox->isVisibleTo(this);
    m_button->setVisible(!naming);
    m_nameBox->setVisible(naming);
    if (naming && !wasNaming)
        m_field->setFocus();
}

void EffortPicker::openMenu()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task || m_menu)
        return;
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("effortPicker.entries"));
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const EffortRules::MenuEntry& entry : EffortRules::menu(m_state.goals().efforts(task->goalID), task->effort)) {
        using Kind = EffortRules::MenuEntry::Kind;
        if (entry.kind == Kind::divider) {
            m_menu->addSeparator();
            continue;
        }
        QAction* action = m_menu->addAction(QString::fromStdString(entry.name));
        action->setCheckable(entry.kind == Kind::effort);
        action->setChecked(entry.checked);
        connect(action, &QAction::triggered, this, [this, entry] {
            switch (entry.kind) {
            case Kind::effort: return m_state.operations().setEffort(m_taskID, entry.name);
            case Kind::none: return m_state.operations().setEffort(m_taskID, std::nullopt);
            case Kind::newEffort:
                m_state.popovers().setEffortDraft({});
                return m_state.popovers().setNamingEffort(m_taskID);
            case Kind::divider: return;
            }
        });
    }
    m_menu->popup(m_button->mapToGlobal(m_button->rect().bottomLeft()));
}

void EffortPicker::submit()
{
    const std::string name = m_state.popovers().effortDraft();
    m_state.popovers().setNamingEffort(std::nullopt);
    m_state.operations().setEffort(m_taskID, name);
}

bool EffortPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        m_state.popovers().setNamingEffort(std::nullopt);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A row -------------------------------------------------------------------------------------------------

EffortRow::EffortRow(AppState& state, const ZezuzozTask& task, bool current, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(task.id), m_current(current)
{
    setObjectName(QStringLiteral("effortRow.") + QString::fromStdString(task.id));
    setFixedHeight(26);
    setToolTip(QString::fromStdString(EffortRules::rowHelp(task)));
    if (!current)
        setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(8);
    auto* dot = new ColorDot(ThemeColor::of(color(task.state)), this);
    dot->setFixedSize(7, 7);
    row->addWidget(dot);
    auto* id = new ThemedLabel(QString::fromStdString(task.id), current ? Theme::text : Theme::textMuted,
                               Theme::monospacedFont(11.5, QFont::Medium), this);
    id->setTextFormat(Qt::PlainText);
    row->addWidget(id);
    QFont titleFont = Theme::font(12.5, current ? QFont::DemiBold : QFont::Normal);
    titleFont.setStrikeOut(task.state == TaskState::cancelled);
    auto* title = ThemedLabel::elided(QString::fromStdString(task.title), Theme::text, titleFont, this, QStringLiteral("effortRow.title"));
    title->setStrikeColor(Theme::textFaint);
    title->setTextFormat(Qt::PlainText);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(title, 1);
    for (QWidget* part : {static_cast<QWidget*>(dot), static_cast<QWidget*>(id), static_cast<QWidget*>(title)})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EffortRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hovering = !m_current;
    update();
}

void EffortRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    update();
}

void EffortRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !m_current && rect().contains(event->position().toPoint()))
        QTimer::singleShot(0, &m_state, [state = &m_state, id = m_taskID] { state->openFocus(id); });
}

void EffortRow::paintEvent(QPaintEvent*)
{
    if (!m_current && !m_hovering)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    QColor fill = m_current ? Theme::accent.in(*this) : Theme::fill.in(*this);
    if (m_current)
        fill.setAlphaF(0.12F);
    painter.fillPath(shape, fill);
}

// The section ---------------------------------------------------------------------------------------------

EffortSection::EffortSection(AppState& state, std::string taskID, std::string effort, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID)), m_effort(std::move(effort)),
      m_progress(new EqualDigitsLabel(Theme::textMuted, Theme::font(11.5), this))
{
    setObjectName(QStringLiteral("EffortSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(rowOverhang, 0, rowOverhang, 0);
    heading->setSpacing(0);
    heading->addWidget(new SectionLabel(QStringLiteral("Effort"), this));
    heading->addStretch(1);
    m_progress->setObjectName(QStringLiteral("effort.progress"));
    heading->addWidget(m_progress);
    column->addLayout(heading);
    auto* name = new ThemedLabel(QString::fromStdString(m_effort), Theme::text, Theme::font(13, QFont::DemiBold), this);
    name->setObjectName(QStringLiteral("effort.name"));
    name->setTextFormat(Qt::PlainText);
    auto* named = new QHBoxLayout;
    named->setContentsMargins(rowOverhang, 0, rowOverhang, 0);
    named->addWidget(name);
    column->addLayout(named);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(2);
    column->addLayout(rows);
    m_rows.emplace(*rows);
    const auto later = [this] { m_refreshCall.schedule(); };
    connect(&state.taskSource(), &TaskSource::tasksChanged, this, later);
    connect(&state.taskSource().changes(), &ChangeStream::tasksChanged, this, later);
    refresh();
}

QString EffortSection::progressText() const
{
    return m_progress->text();
}

std::vector<std::string> EffortSection::rowIDs() const
{
    return m_ids;
}

void EffortSection::refresh()
{
    m_refreshCall.cancel();
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    const std::vector<ZezuzozTask> tasks = task ? m_state.goals().tasks(m_effort, task->goalID) : std::vector<ZezuzozTask>{};
    m_progress->setText(QString::fromStdString(EffortRules::progress(tasks)));
    std::vector<std::string> keys;
    std::map<std::string, const ZezuzozTask*> taskOf;
    m_ids.clear();
    for (const ZezuzozTask& one : tasks) {
        keys.push_back(m_rows->versioned(one.id, std::tuple(one.title, one.state, one.id == m_taskID)));
        taskOf.emplace(keys.back(), &one);
        m_ids.push_back(one.id);
    }
    m_rows->show(keys, [&](const std::string& key) {
        const ZezuzozTask& one = *taskOf.at(key);
        return new EffortRow(m_state, one, one.id == m_taskID, this);
    });
}
