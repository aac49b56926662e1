#include "PlanSection.h"

#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Steering/PlanSectionRules.h>
#include <TarvoZezuzoz/Models/SteeringRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <TarvoKit/Wire/ClientMessageBuilders.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

using namespace SymbolLiterals;

namespace {

QString planText(const std::string& text)
{
    return QString::fromStdString(text);
}

QWidget* indicator(const PlanStep& step, std::size_t index, QWidget* parent)
{
    if (step.progress == PlanStep::Progress::done)
        return new SymbolView("checkmark.circle.fill"_symbol, Theme::State::merged, 15, parent);
    if (step.progress == PlanStep::Progress::active)
        return new Spinner(14, parent);
    auto* number = new ThemedLabel(QString::number(index + 1), Theme::textMuted, Theme::font(11, QFont::DemiBold), parent);
    number->setAlignment(Qt::AlignCenter);
    number->setFixedSize(18, 18);
    Theme::setStyleSheet(*number, QStringLiteral("border-radius: 9px; background: rgba(127,127,127,0.12);"));
    return number;
}

CapsuleBadge* tag(const std::string& text, ThemeColor color, QWidget* parent)
{
    CapsuleStyle style;
    style.text = planText(text);
    style.textSize = 9.5;
    style.textWeight = QFont::Bold;
    style.color = color;
    style.padding = 5;
    style.height = 15;
    style.fillOpacity = 0.14;
    return new CapsuleBadge(style, parent);
}

// A step's row: a step the new plan version added shows on a green tint with a bar at its edge.
class StepRow final : public QWidget {
public:
    StepRow(bool added, QWidget* parent)
        : QWidget(parent), m_added(added)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_added)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor green = Theme::State::merged.in(*this);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, -1), 7, 7);
        green.setAlphaF(0.08F);
        painter.fillPath(shape, green);
        green.setAlphaF(1);
        painter.fillRect(QRectF(0, 4, 2, height() - 9), green);
    }

private:
    bool m_added;
};

} // namespace

PlanSection::PlanSection(AppState& state, std::string taskID, bool titled, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_taskID(std::move(taskID))
    , m_titled(titled)
    , m_title(new ThemedLabel({}, Theme::textMuted, Theme::font(10.5, QFont::DemiBold), this))
    , m_progress(new ThemedLabel({}, Theme::textMuted, Theme::font(11.5, QFont::Medium), this))
    , m_version(new QLabel(this))
    , m_toggle(new QPushButton(this))
    , m_steps(new QVBoxLayout)
    , m_rows(*m_steps)
{
    setObjectName(QStringLiteral("PlanSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    m_title->setObjectName(QStringLiteral("plan.title"));
    m_progress->setObjectName(QStringLiteral("plan.progress"));
    m_version->setObjectName(QStringLiteral("plan.version"));
    m_toggle->setObjectName(QStringLiteral("plan.toggle"));
    m_toggle->setFlat(true);
    m_toggle->setCursor(Qt::PointingHandCursor);
    header->addWidget(m_title);
    header->addWidget(m_progress);
    header->addWidget(m_version);
    header->addStretch(1);
    header->addWidget(m_toggle);
    column->addLayout(header);
    m_steps->setContentsMargins(0, 0, 0, 0);
    m_steps->setSpacing(0);
    column->addLayout(m_steps);
    connect(m_toggle, &QPushButton::clicked, this, &PlanSection::toggleChanges);
    connect(&m_state.demo(), &DemoOrganisation::changed, this, [this] { m_refreshCall.schedule(); });
    connect(&m_state.taskSource(), &TaskSource::tasksChanged, this, [this] { m_refreshCall.schedule(); });
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, [this] { m_refreshCall.schedule(); });
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant&, const QVariantMap&) {
        if (name == demoToggle)
            toggleChanges();
    });
    refresh();
}

bool PlanSection::changesShown() const
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    return task && PlanSectionRules::changesShown(*task, m_showChanges);
}

void PlanSection::toggleChanges()
{
    m_showChanges = !changesShown();
    refresh();
}

void PlanSection::refresh()
{
    m_refreshCall.cancel();
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task)
        return;
    const std::pair<int, int> versionAndState{task->planVersion, int(task->state)};
    if (m_versionAndState && *m_versionAndState != versionAndState)
        m_showChanges.reset();
    m_versionAndState = versionAndState;
    if (m_tweaking && (*m_tweaking >= task->plan.size() || !PlanSectionRules::canTweak(*task, task->plan[*m_tweaking])))
        m_tweaking.reset();
    refreshHeader(*task);
    refreshSteps(*task);
}

void PlanSection::refreshHeader(const ZezuzozTask& task)
{
    m_title->setVisible(m_titled);
    m_title->setText(planText(PlanSectionRules::title(task.state)).toUpper());
    const std::optional<std::string> progress = PlanSectionRules::progress(task);
    m_progress->setVisible(progress.has_value());
    m_progress->setText(planText(progress.value_or("")));
    const std::optional<std::string> version = PlanSectionRules::versionBadge(task);
    m_version->setVisible(version.has_value());
    m_version->setText(planText(version.value_or("")));
    m_version->setFont(Theme::font(10.5, QFont::DemiBold));
    Theme::setStyleSheet(*m_version, [](Scheme scheme) {
        const QColor planning = Theme::State::planning.in(scheme);
        return QStringLiteral("color: %1; background: rgba(%2,%3,%4,0.13); border-radius: 8px; padding: 1px 6px;")
            .arg(planning.name())
            .arg(planning.red())
            .arg(planning.green())
            .arg(planning.blue());
    });
    const std::optional<std::string> toggle = PlanSectionRules::toggle(task, changesShown());
    m_toggle->setVisible(toggle.has_value());
    m_toggle->setText(planText(toggle.value_or("")));
}

// A row stays while its step, its marks, its pending requests and its open box stay the same.
void PlanSection::refreshSteps(const ZezuzozTask& task)
{
    const bool shown = changesShown();
    const std::vector<ChangeRequest> requests = m_state.inbox().changeRequests(task);
    std::vector<std::string> keys;
    for (std::size_t index = 0; index < task.plan.size(); ++index) {
        std::vector<std::string> pending;
        for (const ChangeRequest& request : PlanSectionRules::pendingRequests(requests, index))
            pending.push_back(PlanSectionRules::pendingLine(request));
        keys.push_back(m_rows.versioned("step" + std::to_string(index),
                                        std::make_tuple(task.plan[index], shown, pending, PlanSectionRules::canTweak(task, task.plan[index]),
                                                        m_tweaking == index, index + 1 == task.plan.size(), int(task.state))));
    }
    m_rows.show(keys, [&](const std::string& key) {
        const std::size_t index = std::stoul(key.substr(4, key.find_first_not_of("0123456789", 4) - 4));
        return stepRow(task, index);
    });
    hover(m_hovered);
}

QWidget* PlanSection::stepRow(const ZezuzozTask& task, std::size_t index)
{
    const PlanStep& step = task.plan[index];
    const bool shown = changesShown();
    auto* row = new StepRow(PlanSectionRules::addedShown(step, shown), this);
    row->setObjectName(QStringLiteral("plan.step"));
    row->setProperty("step", qulonglong(index));
    row->setAttribute(Qt::WA_Hover);
    row->installEventFilter(this);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(PlanSectionRules::addedShown(step, shown) ? 8 : 0, 8, PlanSectionRules::addedShown(step, shown) ? 8 : 0, 8);
    column->setSpacing(8);
    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    QWidget* mark = indicator(step, index, row);
    mark->setFixedWidth(18);
    line->addWidget(mark, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    if (const std::optional<std::string> old = PlanSectionRules::oldText(step, shown)) {
        auto* struck = new ThemedLabel(planText(*old), Theme::textFaint, Theme::font(12), row);
        QFont font = struck->font();
        font.setStrikeOut(true);
        struck->setFont(font);
        struck->setWordWrap(true);
        texts->addWidget(struck);
    }
    auto* textLine = new QHBoxLayout;
    textLine->setSpacing(6);
    const bool faint = step.progress == PlanStep::Progress::active && task.state == TaskState::planning;
    auto* text = ThemedLabel::wrapped(planText(step.text), faint ? Theme::textMuted : Theme::text, Theme::font(13.5), row, QStringLiteral("plan.stepText"));
    textLine->addWidget(text, 1);
    if (const std::optional<std::string> changed = PlanSectionRules::changeTag(step, shown))
        textLine->addWidget(tag(*changed, *changed == "New" ? Theme::State::merged : Theme::State::awaitingApproval, row), 0, Qt::AlignTop);
    texts->addLayout(textLine);
    if (!step.file.empty()) {
        QFont mono = Theme::font(11);
        mono.setFamily(QStringLiteral("monospace"));
        texts->addWidget(new ThemedLabel(planText(step.file), Theme::textMuted, mono, row));
    }
    for (const ChangeRequest& request : PlanSectionRules::pendingRequests(m_state.inbox().changeRequests(task), index)) {
        auto* pending = new ThemedLabel(QStringLiteral("↩ ") + planText(PlanSectionRules::pendingLine(request)), Theme::State::awaitingApproval, Theme::font(11), row);
        pending->setObjectName(QStringLiteral("plan.pending"));
        texts->addWidget(pending);
    }
    line->addLayout(texts, 1);
    if (PlanSectionRules::canTweak(task, step) && m_tweaking != index) {
        auto* tweak = new QPushButton(tr("Tweak"), row);
        tweak->setObjectName(QStringLiteral("plan.tweak"));
        tweak->setIcon(Icons::icon("pencil"_symbol, Theme::text, 10));
        tweak->setFixedHeight(22);
        tweak->hide();
        connect(tweak, &QPushButton::clicked, this, [this, index] { openTweak(index); });
        line->addWidget(tweak, 0, Qt::AlignTop);
    }
    column->addLayout(line);
    if (m_tweaking == index)
        column->addWidget(tweakBox(task, index));
    if (index + 1 < task.plan.size()) {
        auto* rule = new QWidget(row);
        rule->setFixedHeight(1);
        Theme::setStyleSheet(*rule, QStringLiteral("background: rgba(127,127,127,0.14);"));
        column->addWidget(rule);
    }
    return row;
}

QWidget* PlanSection::tweakBox(const ZezuzozTask& task, std::size_t index)
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("plan.tweakBox"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(28, 0, 0, 0);
    column->setSpacing(8);
    m_field = new QLineEdit(box);
    m_field->setObjectName(QStringLiteral("plan.tweakField"));
    m_field->setPlaceholderText(planText(PlanSectionRules::tweakPlaceholder(task, index)));
    m_field->setText(m_tweakText);
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) { m_tweakText = text; });
    connect(m_field, &QLineEdit::returnPressed, this, &PlanSection::sendTweak);
    column->addWidget(m_field);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* timing = new ThemedLabel(planText(Steering::steerTiming(task)), Theme::textMuted, Theme::font(11), box);
    timing->setObjectName(QStringLiteral("plan.tweakTiming"));
    buttons->addWidget(timing);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(tr("Cancel"), box);
    cancel->setObjectName(QStringLiteral("plan.tweakCancel"));
    cancel->setFlat(true);
    auto* send = new QPushButton(planText(PlanSectionRules::sendLabel(task)), box);
    send->setObjectName(QStringLiteral("plan.tweakSend"));
    connect(cancel, &QPushButton::clicked, this, &PlanSection::closeTweak);
    connect(send, &QPushButton::clicked, this, &PlanSection::sendTweak);
    buttons->addWidget(cancel);
    buttons->addWidget(send);
    column->addLayout(buttons);
    m_field->setFocus(Qt::OtherFocusReason);
    return box;
}

void PlanSection::openTweak(std::size_t step)
{
    m_tweakText.clear();
    m_tweaking = step;
    refresh();
    if (m_field)
        m_field->setFocus(Qt::OtherFocusReason);
}

void PlanSection::closeTweak()
{
    m_tweaking.reset();
    refresh();
}

bool PlanSection::sendTweak()
{
    if (!m_tweaking || Wire::trimWhitespace(m_tweakText.toStdString()).empty())
        return false;
    if (!m_state.operations().tweakStep(m_taskID, *m_tweaking, m_tweakText.toStdString()))
        return false;
    m_tweakText.clear();
    m_tweaking.reset();
    refresh();
    return true;
}

void PlanSection::hover(std::optional<std::size_t> step)
{
    m_hovered = step;
    for (QWidget* row : findChildren<QWidget*>(QStringLiteral("plan.step"))) {
        const bool under = step && row->property("step").toULongLong() == *step;
        if (auto* tweak = row->findChild<QPushButton*>(QStringLiteral("plan.tweak")))
            tweak->setVisible(under);
    }
}

bool PlanSection::eventFilter(QObject* watched, QEvent* event)
{
    auto* row = qobject_cast<QWidget*>(watched);
    if (row && row->objectName() == QLatin1String("plan.step")) {
        const std::size_t index = row->property("step").toULongLong();
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::Enter)
            hover(index);
        else if ((event->type() == QEvent::HoverLeave || event->type() == QEvent::Leave) && m_hovered == index)
            hover(std::nullopt);
    }
    return QWidget::eventFilter(watched, event);
}
