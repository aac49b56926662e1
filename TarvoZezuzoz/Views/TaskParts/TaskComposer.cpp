#include "TaskComposer.h"

#include "ComposerChip.h"
#include "ComposerTextBox.h"

#include <TarvoZezuzoz/Components/Layout/FlowLayout.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/Text/MentionPicker.h>
#include <TarvoZezuzoz/Components/Text/TaskRefPicker.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/ChangeStream.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

constexpr int composerPadding = 14;
constexpr int composerSpacing = 12;
// A picker ends this far above the text box.
constexpr int pickerGap = 8;

ComposerChipLook composerTabLook(ComposerMode mode, bool current)
{
    ComposerChipLook look;
    look.font = Theme::font(12, current ? QFont::DemiBold : QFont::Normal);
    look.textColor = !current ? Theme::textMuted : mode == ComposerMode::steer ? Theme::State::planning : Theme::text;
    if (current)
        look.fill = Theme::fill;
    look.cornerRadius = 6;
    look.height = 24;
    look.sidePadding = 8;
    look.symbol = mode == ComposerMode::steer ? "sparkle"_symbol : "bubble.left"_symbol;
    look.symbolSize = 10;
    look.symbolSpacing = 5;
    return look;
}

ComposerChipLook composerSuggestionLook()
{
    ComposerChipLook look;
    look.font = Theme::font(11.5);
    look.textColor = Theme::textMuted;
    look.outline = Theme::stroke;
    look.height = 22;
    look.sidePadding = 8;
    return look;
}

ComposerChipLook composerSendLook(bool steering)
{
    ComposerChipLook look;
    look.font = Theme::font(12, QFont::Bold);
    look.textColor = steering ? ThemeColor{Rgba::white(1), Rgba::white(1)} : Theme::onAccent;
    look.fill = steering ? Theme::State::planning : Theme::accent;
    look.cornerRadius = 7;
    look.height = 28;
    look.squareSide = 28;
    look.symbol = steering ? "arrow.uturn.backward"_symbol : "arrow.up"_symbol;
    look.symbolSize = 12;
    return look;
}

QString composerTimingTitle(bool interruptNow)
{
    return interruptNow ? QStringLiteral("Interrupt now") : QStringLiteral("At next step");
}

} // namespace

TaskComposer::TaskComposer(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID))
{
    setObjectName(QStringLiteral("taskComposer"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(composerPadding, composerPadding, composerPadding, composerPadding);
    column->setSpacing(composerSpacing);
    column->addWidget(buildModeRow());
    column->addWidget(buildSuggestionRow());
    m_textBox = new ComposerTextBox([this](ComposerKey key) { return handleKey(key); }, this);
    m_textBox->setObjectName(QStringLiteral("composerText"));
    column->addWidget(m_textBox);
    column->addWidget(buildFooter());

    connect(m_textBox, &ComposerTextBox::edited, this, [this](const QString& text) { setDraft(text); });
    connect(m_textBox, &ComposerTextBox::focusTaken, this, [this] {
        if (!m_focused) {
            m_focused = true;
            emit focusedChanged(true);
        }
        update();
    });
    connect(m_textBox, &ComposerTextBox::focusGiven, this, [this] {
        if (m_focused) {
            m_focused = false;
            emit focusedChanged(false);
        }
        update();
    });
    connect(&m_state.composer(), &Composer::changed, this, &TaskComposer::draftChangedInState);
    connect(&m_state.taskSource(), &TaskSource::tasksChanged, this, &TaskComposer::scheduleRefresh);
    // The factory's task updates come only through the change stream.
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, &TaskComposer::scheduleRefresh);
    followDemo();
    if (const ZezuzozTask* task = shownTask())
        m_wasSteerable = TaskComposerRules::isSteerable(*task);
    m_textBox->showText(draft());
    refresh();
}

const ZezuzozTask* TaskComposer::shownTask() const
{
    return m_state.taskSource().task(m_taskID);
}

QWidget* TaskComposer::buildModeRow()
{
    m_modeRow = new QWidget(this);
    auto* row = new QHBoxLayout(m_modeRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_steerTab = modeTab(ComposerMode::steer);
    m_commentTab = modeTab(ComposerMode::comment);
    row->addWidget(m_steerTab);
    row->addWidget(m_commentTab);
    row->addStretch(1);
    m_timing = new QToolButton(m_modeRow);
    m_timing->setObjectName(QStringLiteral("composerTiming"));
    m_timing->setAutoRaise(true);
    m_timing->setPopupMode(QToolButton::InstantPopup);
    m_timing->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_timing->setFont(Theme::font(11.5));
    auto* menu = new QMenu(m_timing);
    menu->addAction(composerTimingTitle(false), this, [this] { setInterruptNow(false); });
    menu->addAction(composerTimingTitle(true), this, [this] { setInterruptNow(true); });
    m_timing->setMenu(menu);
    row->addWidget(m_timing);
    return m_modeRow;
}

QAbstractButton* TaskComposer::modeTab(ComposerMode mode)
{
    auto* tab = new ComposerChip(QString(), composerTabLook(mode, false), m_modeRow);
    tab->setObjectName(mode == ComposerMode::steer ? QStringLiteral("composerSteerTab")
                                                   : QStringLiteral("composerCommentTab"));
    connect(tab, &QAbstractButton::clicked, this, [this, mode] { setMode(mode); });
    return tab;
}

QWidget* TaskComposer::buildSuggestionRow()
{
    m_suggestionRow = new QWidget(this);
    // Suggestions wrap onto another line rather than cut their words.
    m_suggestionLayout = new FlowLayout(m_suggestionRow);
    m_suggestionLayout->setContentsMargins(0, 0, 0, 0);
    m_suggestionLayout->setSpacing(6);
    for (int index = 0; index < 3; ++index) {
        auto* chip = new ComposerChip(QString(), composerSuggestionLook(), m_suggestionRow);
        chip->setObjectName(QStringLiteral("composerSuggestion%1").arg(index));
        connect(chip, &QAbstractButton::clicked, this, [this, chip] { pickSuggestion(chip->text()); });
        m_suggestionLayout->addWidget(chip);
        m_suggestions.push_back(chip);
    }
    return m_suggestionRow;
}

QWidget* TaskComposer::buildFooter()
{
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new SymbolView("paperclip"_symbol, Theme::textMuted, 13, footer));
    m_hint = ThemedLabel::elided(QString(), Theme::textFaint, Theme::font(11), footer, QStringLiteral("composerHint"));
    // The hint takes the room while it shows; without it the send button still sits at the end.
    row->addWidget(m_hint, 10);
    row->addStretch(1);
    m_sendButton = new ComposerChip(QString(), composerSendLook(false), footer);
    m_sendButton->setObjectName(QStringLiteral("composerSend"));
    m_sendButton->setAccessibleName(QStringLiteral("Send"));
    connect(m_sendButton, &QAbstractButton::clicked, this, &TaskComposer::send);
    row->addWidget(m_sendButton);
    return footer;
}

void TaskComposer::followDemo()
{
    connect(&m_state.script(), &ScriptPlayer::posted, this,
            [this](const QString& name, const QVariant& object, const QVariantMap& details) {
                if (!isVisible())
                    return;
                if (name == QLatin1String(demoType)) {
                    setMode(ComposerMode::comment);
                    const QVariant typed = details.value(QStringLiteral("text"));
                    setDraft(typed.typeId() == QMetaType::QString ? typed.toString() : QString());
                    setFocused(true);
                } else if (name == QLatin1String(MentionState::demo)) {
                    if (const std::optional<MentionKey> key = mentionKeyNamed(object.toString()))
                        handleKey(*key == MentionKey::up     ? ComposerKey::up
                                  : *key == MentionKey::down ? ComposerKey::down
                                  : *key == MentionKey::pick ? ComposerKey::tab
                                                             : ComposerKey::escape);
                } else if (name == QLatin1String(demoSend)) {
                    send();
                }
            });
}

void TaskComposer::setMode(ComposerMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit modeChanged(mode);
    refresh();
}

void TaskComposer::setFocused(bool focused)
{
    if (focused)
        m_textBox->setFocus(Qt::OtherFocusReason);
    else
        m_textBox->clearFocus();
    if (focused != m_focused) {
        m_focused = focused;
        emit focusedChanged(focused);
        update();
    }
}

void TaskComposer::setInterruptNow(bool interruptNow)
{
    if (interruptNow == m_interruptNow)
        return;
    m_interruptNow = interruptNow;
    refresh();
}

QString TaskComposer::draft() const
{
    return QString::fromStdString(TaskComposerRules::draft(m_state.composer().composerDrafts(), m_taskID));
}

void TaskComposer::setDraft(const QString& text)
{
    m_state.composer().setComposerDrafts(TaskComposerRules::withDraft(m_state.composer().composerDrafts(), m_taskID, text.toStdString()));
}

void TaskComposer::draftChangedInState()
{
    m_textBox->showText(draft());
    scheduleRefresh();
    // The pickers follow every keystroke at once, so keys typed right after see them.
    refreshPickers();
}

ComposerQueries TaskComposer::queries() const
{
    const QString text = draft();
    ComposerQueries found;
    found.mention = m_pickers.mentionQuery(text);
    found.people = int(mentionMatches(found.mention).size());
    found.task = m_pickers.taskQuery(text);
    found.tasks = int(taskMatches(found.task).size());
    return found;
}

std::vector<Agent> TaskComposer::mentionMatches(const std::optional<MentionQuery>& query) const
{
    if (!query)
        return {};
    return MentionQuery::matches(ZezuzozData::people(m_state.liveData()), query->term, pickerRows);
}

std::vector<ZezuzozTask> TaskComposer::taskMatches(const std::optional<TaskRefQuery>& query) const
{
    if (!query)
        return {};
    return TaskRefQuery::matches(m_state.taskSource().tasks(), query->term, pickerRows);
}

ComposerSubmit TaskComposer::submit() const
{
    const ZezuzozTask* task = shownTask();
    if (!task)
        return {};
    ComposerSubmit offered;
    offered.label = QString::fromStdString(TaskComposerRules::submitLabel(m_mode, *task));
    if (!TaskComposerRules::sendableText(draft()).isEmpty() && !queries().pickerOpen())
        offered.send = [guarded = QPointer<TaskComposer>(const_cast<TaskComposer*>(this))] {
            if (guarded)
                guarded->send();
        };
    return offered;
}

void TaskComposer::send()
{
    const ZezuzozTask* task = shownTask();
    const QString text = TaskComposerRules::sendableText(draft());
    if (!task || text.isEmpty())
        return;
    const bool accepted = TaskComposerRules::isSteering(m_mode, *task)
                              ? m_state.operations().steer(m_taskID, text.toStdString(), m_interruptNow)
                              : m_state.operations().comment(m_taskID, text.toStdString(), std::nullopt);
    // A refused send keeps the text, so nothing the person wrote is lost.
    if (accepted)
        setDraft(QString());
}

bool TaskComposer::handleKey(ComposerKey key)
{
    const ComposerQueries open = queries();
    const ComposerKeyResult result = m_pickers.route(key, open);
    switch (result.action) {
    case ComposerKeyAction::ordinary:
        return false;
    case ComposerKeyAction::taken:
        refreshPickers();
        return true;
    case ComposerKeyAction::pickPerson: {
        const std::vector<Agent> people = mentionMatches(open.mention);
        pickPerson(people.at(std::size_t(result.row)));
        return true;
    }
    case ComposerKeyAction::pickTask: {
        const std::vector<ZezuzozTask> tasks = taskMatches(open.task);
        pickTask(tasks.at(std::size_t(result.row)));
        return true;
    }
    case ComposerKeyAction::send:
        send();
        return true;
    case ComposerKeyAction::releaseFocus:
        setFocused(false);
        return true;
    }
    return false;
}

void TaskComposer::pickPerson(const Agent& person)
{
    const std::optional<MentionQuery> query = m_pickers.mentionQuery(draft());
    if (!query)
        return;
    setDraft(query->inserting(person, draft()).text);
    setFocused(true);
}

void TaskComposer::pickTask(const ZezuzozTask& task)
{
    const std::optional<TaskRefQuery> query = m_pickers.taskQuery(draft());
    if (!query)
        return;
    setDraft(query->inserting(task, draft()).text);
    setFocused(true);
}

void TaskComposer::pickSuggestion(const QString& text)
{
    setDraft(text);
    setFocused(true);
}

void TaskComposer::scheduleRefresh()
{
    m_refreshCall.schedule();
}

void TaskComposer::followSteerable(const ZezuzozTask& task)
{
    const bool steerable = TaskComposerRules::isSteerable(task);
    const bool became = steerable && !m_wasSteerable;
    m_wasSteerable = steerable;
    if (became)
        setMode(ComposerMode::steer);
}

void TaskComposer::refresh()
{
    const ZezuzozTask* task = shownTask();
    if (!task) {
        // Hidden explicitly, so that a host's layout does not show it either.
        if (!m_hiddenAsUnknown) {
            m_hiddenAsUnknown = true;
            hide();
        }
        refreshPickers();
        return;
    }
    if (m_hiddenAsUnknown) {
        m_hiddenAsUnknown = false;
        show();
    }
    followSteerable(*task);
    refreshModeRow(*task);
    refreshSuggestions(*task);
    refreshFooter(*task);
    m_textBox->setPlaceholderText(QString::fromStdString(TaskComposerRules::placeholder(m_mode, *task)));
    refreshPickers();
    update();
    emit submitChanged();
}

void TaskComposer::refreshModeRow(const ZezuzozTask& task)
{
    m_modeRow->setVisible(TaskComposerRules::isSteerable(task));
    m_steerTab->setText(QString::fromStdString(TaskComposerRules::steerTabTitle(task)));
    m_steerTab->setAccessibleName(m_steerTab->text());
    static_cast<ComposerChip*>(m_steerTab)->setLook(composerTabLook(ComposerMode::steer, m_mode == ComposerMode::steer));
    m_commentTab->setText(QStringLiteral("Comment"));
    m_commentTab->setAccessibleName(m_commentTab->text());
    static_cast<ComposerChip*>(m_commentTab)
        ->setLook(composerTabLook(ComposerMode::comment, m_mode == ComposerMode::comment));
    m_timing->setVisible(TaskComposerRules::offersTiming(m_mode, task));
    m_timing->setText(composerTimingTitle(m_interruptNow));
}

void TaskComposer::refreshSuggestions(const ZezuzozTask& task)
{
    m_suggestionRow->setVisible(TaskComposerRules::offersSuggestions(m_mode, task, m_state.taskSource().isLive()));
    const std::vector<std::string> texts = TaskComposerRules::suggestions(task.state);
    for (std::size_t index = 0; index < m_suggestions.size() && index < texts.size(); ++index) {
        m_suggestions[index]->setText(QString::fromStdString(texts[index]));
        m_suggestions[index]->setAccessibleName(m_suggestions[index]->text());
        m_suggestions[index]->updateGeometry();
    }
}

void TaskComposer::refreshFooter(const ZezuzozTask& task)
{
    const bool steering = TaskComposerRules::isSteering(m_mode, task);
    m_hint->setVisible(steering);
    m_hint->setText(QString::fromStdString(TaskComposerRules::steerHint(task, m_interruptNow)));
    static_cast<ComposerChip*>(m_sendButton)->setLook(composerSendLook(steering));
}

void TaskComposer::refreshPickers()
{
    const ComposerQueries open = queries();
    m_pickers.follow(open);
    const bool shown = isVisible() && shownTask();
    m_pickerCards.showPeople(shown ? mentionMatches(open.mention) : std::vector<Agent>(), m_pickers.mention(), &TaskComposer::pickPerson);
    m_pickerCards.showTasks(shown ? taskMatches(open.task) : std::vector<ZezuzozTask>(), m_pickers.taskRef(), &TaskComposer::pickTask);
    placePickers();
    emit submitChanged();
}

void TaskComposer::placePickers()
{
    // Each picker stands over the text box, its bottom a gap above the box's top edge.
    m_pickerCards.place(*m_textBox, [](int rows) { return QPoint(0, -(MentionPickerCard::heightFor(rows) + pickerGap)); });
}

bool TaskComposer::event(QEvent* event)
{
    if (event->type() == QEvent::Show)
        refreshPickers();
    else if (event->type() == QEvent::LayoutRequest)
        placePickers();
    return QWidget::event(event);
}

void TaskComposer::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    placePickers();
}

void TaskComposer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePickers();
}

void TaskComposer::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_pickerCards.dropLater();
}

void TaskComposer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, cornerRadius, cornerRadius);
    QColor fill = Theme::raised.in(*this);
    fill.setAlphaF(fill.alphaF() * float(fillOpacity));
    painter.fillPath(shape, fill);
    const ZezuzozTask* task = shownTask();
    const bool steering = task && TaskComposerRules::isSteering(m_mode, *task);
    QColor border = Theme::stroke.in(*this);
    if (steering && m_focused) {
        border = Theme::State::planning.in(*this);
        border.setAlphaF(0.6f);
    }
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
}
