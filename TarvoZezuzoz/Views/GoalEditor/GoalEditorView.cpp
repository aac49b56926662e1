#include "GoalEditorView.h"

#include "EditorParts.h"
#include "GoalEditorFields.h"

#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/SpringScroll.h>
#include <TarvoZezuzoz/Platform/Transition.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/Sheets.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QUuid>
#include <QVBoxLayout>


GoalEditorView::GoalEditorView(AppState& state, std::optional<std::string> goalID, QWidget* parent)
    : QWidget(parent), m_state(state), m_goalID(std::move(goalID)), m_fields(std::make_unique<Fields>()), m_refresh(*this, [this] { refresh(); })
{
    using namespace GoalEditor;
    setObjectName(QStringLiteral("GoalEditorView"));
    m_form = filled(editing(), m_goalID ? std::nullopt : m_state.sheets().goalPrefill(), QTimeZone::systemTimeZone());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header());
    column->addWidget(failureRow());
    column->addWidget(new Hairline(false, this));

    auto* working = new QHBoxLayout;
    working->setSpacing(0);
    working->addWidget(rail(), 0, Qt::AlignTop);
    working->addWidget(formScroll(), 1);
    column->addLayout(working, 1);

    auto* saveKey = new QShortcut(QKeySequence::Save, this);
    saveKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(saveKey, &QShortcut::activated, this, &GoalEditorView::save);
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant&, const QVariantMap& details) {
        if (name != QLatin1String("GoalEditorView.demoFill") || details.value(QStringLiteral("field")).typeId() != QMetaType::QString)
            return;
        const QVariant value = details.value(QStringLiteral("value"));
        fill(details.value(QStringLiteral("field")).toString().toStdString(),
            value.typeId() == QMetaType::QString ? value.toString().toStdString() : std::string());
    });
    for (const auto signal : {&ZezuzozRecords::meChanged, &ZezuzozRecords::membersChanged, &ZezuzozRecords::reposChanged, &ZezuzozRecords::settingsChanged})
        connect(&m_state.factory(), signal, this, [this] { m_refresh.schedule(); });
    connect(&m_state.factory(), &ZezuzozRecords::goalsChanged, this, &GoalEditorView::goalsArrived);
    connect(&m_state.factory(), &ZezuzozRecords::noticeChanged, this, &GoalEditorView::noticeArrived);
    connect(&m_state.factory(), &ZezuzozRecords::goalSaveAnswered, this, &GoalEditorView::answerArrived);
    refresh();
}

// The row under the header that holds the failure line.
QWidget* GoalEditorView::failureRow()
{
    m_fields->failure = new EditorParts::FailureLine(this);
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("goalEditor.failureRow"));
    auto* failureBox = new QVBoxLayout(row);
    failureBox->setContentsMargins(20, 0, 20, 10);
    failureBox->addWidget(m_fields->failure);
    m_fields->failureRow = row;
    return row;
}

// The form beside the rail: the intro and a card a section, in a scroll of its own.
QWidget* GoalEditorView::formScroll()
{
    using namespace GoalEditor;
    m_fields->scroll = new QScrollArea(this);
    m_fields->scroll->setObjectName(QStringLiteral("goalEditor.form"));
    m_fields->scroll->setFrameShape(QFrame::NoFrame);
    m_fields->scroll->setWidgetResizable(true);
    m_fields->scroll->viewport()->setAutoFillBackground(false);
    auto* formHolder = new QWidget(m_fields->scroll);
    formHolder->setAutoFillBackground(false);
    auto* formColumn = new QVBoxLayout(formHolder);
    formColumn->setContentsMargins(28, 24, 28, 0);
    formColumn->setSpacing(28);
    auto* form = new QWidget(formHolder);
    form->setMaximumWidth(680 - 56);
    auto* blocks = new QVBoxLayout(form);
    blocks->setContentsMargins(0, 0, 0, 0);
    blocks->setSpacing(28);
    blocks->addWidget(intro());
    const std::array<QWidget* (GoalEditorView::*)(), 5> bodies{&GoalEditorView::basics, &GoalEditorView::code, &GoalEditorView::teamAndDue,
                                                                &GoalEditorView::look, &GoalEditorView::agentInstructions};
    for (const Section section : sections) {
        const SectionText& text = sectionText(section);
        auto* card = new EditorParts::SectionCard(int(section), QString::fromUtf8(text.title.data(), qsizetype(text.title.size())),
                                                  QString::fromUtf8(text.subtitle.data(), qsizetype(text.subtitle.size())), form);
        card->setObjectName(QStringLiteral("goalEditor.section.") + QLatin1String(text.name.data(), qsizetype(text.name.size())));
        card->body().setSpacing(section == Section::look ? 10 : section == Section::prompts ? 12 : 14);
        card->body().addWidget((this->*bodies[std::size_t(section) - 1])());
        m_fields->cards[section] = card;
        blocks->addWidget(card);
    }
    blocks->addSpacing(40);
    // A stretch beside the column rather than an alignment, so the column's height follows its width.
    auto* formRow = new QHBoxLayout;
    formRow->setSpacing(0);
    form->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    formRow->addWidget(form, 1);
    formRow->addStretch(0);
    formColumn->addLayout(formRow);
    formColumn->addStretch(1);
    m_fields->scroll->setWidget(formHolder);
    return m_fields->scroll;
}

GoalEditorView::~GoalEditorView()
{
    if (m_saving)
        stopSavingOnClient();
}

// The client the save went to is told the save is over, while its reader is still there.
void GoalEditorView::stopSavingOnClient()
{
    if (m_reader)
        m_reader->setSavingGoal(false);
    m_reader.clear();
}

const Wire::Goal* GoalEditorView::editing() const
{
    using namespace GoalEditor;
    return m_goalID ? m_state.factory().goalRecord(*m_goalID) : nullptr;
}

std::optional<Wire::Member> GoalEditorView::me() const
{
    using namespace GoalEditor;
    return m_state.factory().signedInMember();
}

std::vector<Wire::Member> GoalEditorView::members() const
{
    using namespace GoalEditor;
    return m_state.factory().feed().members();
}

bool GoalEditorView::mayEditPrompts() const
{
    using namespace GoalEditor;
    return canEditPrompts(editing(), me());
}

void GoalEditorView::change(const std::function<void(GoalEditor::Form&)>& edit)
{
    using namespace GoalEditor;
    edit(m_form);
    m_refresh.schedule();
}

void GoalEditorView::flush()
{
    using namespace GoalEditor;
    m_refresh.flush();
}

void GoalEditorView::refresh()
{
    using namespace GoalEditor;
    bindHeader();
    bindBasics();
    bindCode();
    bindTeam();
    bindLook();
    bindPrompts();
    for (const Section section : sections)
        m_fields->rail[section]->setFinished(finished(m_form, section));
    fitRail();
}

QWidget* GoalEditorView::header()
{
    using namespace GoalEditor;
    auto* bar = new QWidget(this);
    bar->setFixedHeight(52);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(10);
    m_fields->headerDisc = new EditorParts::ColorDisc(10, bar);
    row->addWidget(m_fields->headerDisc);
    m_fields->title = ThemedLabel::line(QString::fromStdString(title(editing())), Theme::text, Theme::font(15, QFont::DemiBold), bar);
    m_fields->title->setObjectName(QStringLiteral("goalEditor.title"));
    row->addWidget(m_fields->title);
    row->addStretch(1);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), bar);
    cancelButton->setObjectName(QStringLiteral("goalEditor.cancel"));
    cancelButton->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(cancelButton, &QPushButton::clicked, this, &GoalEditorView::cancel);
    row->addWidget(cancelButton);
    m_fields->primary = new EditorParts::AccentButton(bar);
    m_fields->primary->setObjectName(QStringLiteral("goalEditor.save"));
    connect(m_fields->primary, &QAbstractButton::clicked, this, &GoalEditorView::save);
    row->addWidget(m_fields->primary);
    return bar;
}

void GoalEditorView::bindHeader()
{
    using namespace GoalEditor;
    const QColor swatch = GoalEditorFields::swatchColor(m_form.color);
    m_fields->headerDisc->setColor(swatch);
    m_fields->previewDisc->setColor(swatch);
    m_fields->title->setText(QString::fromStdString(title(editing())));
    m_fields->primary->setText(QString::fromStdString(primaryLabel(creating(), m_saving)));
    m_fields->primary->setDimmed(m_saving || !problems(m_form).empty());
    m_fields->primary->updateGeometry();
    showFailureRow(m_failure.has_value());
    m_fields->failure->setText(QString::fromStdString(m_failure.value_or(std::string())));
    m_fields->previewName->setText(QString::fromStdString(previewName(m_form)));
    m_fields->previewName->setColor(trimmedText(m_form.name).empty() ? Theme::textFaint : Theme::text);
    m_fields->previewID->setText(QString::fromStdString(previewTaskID(m_form)));
}

// The failure line fades in as it comes and out as it goes.
void GoalEditorView::showFailureRow(bool shows)
{
    static const Transition failureMotion = Transition::fade(Springs::quick);
    Transitions::setShown(*m_fields->failureRow, shows, failureMotion);
}

QWidget* GoalEditorView::rail()
{
    using namespace GoalEditor;
    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("goalEditor.rail"));
    holder->setFixedWidth(railWidth);
    m_fields->railColumn = holder;
    auto* rows = new QVBoxLayout(holder);
    rows->setContentsMargins(railInset, 24, 0, 0);
    rows->setSpacing(2);
    for (const Section section : sections) {
        const SectionText& text = sectionText(section);
        auto* row = new EditorParts::RailRow(int(section), QString::fromUtf8(text.title.data(), qsizetype(text.title.size())), holder);
        row->setObjectName(QStringLiteral("goalEditor.rail.") + QLatin1String(text.name.data(), qsizetype(text.name.size())));
        connect(row, &QAbstractButton::clicked, this, [this, section] { jumpTo(section, Scroll::glide); });
        m_fields->rail[section] = row;
        rows->addWidget(row);
    }
    rows->addStretch(1);
    return holder;
}

void GoalEditorView::fitRail()
{
    const QScrollArea& form = *m_fields->scroll;
    const int formNeeds = form.widget()->minimumSizeHint().width() + form.verticalScrollBar()->sizeHint().width();
    m_fields->railColumn->setFixedWidth(width() - railWidth >= formNeeds ? railWidth : railInset + EditorParts::RailRow::markerWidth);
}

void GoalEditorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitRail();
}

QWidget* GoalEditorView::intro()
{
    using namespace GoalEditor;
    auto* holder = new QWidget(this);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (creating())
        column->addWidget(ThemedLabel::wrapped(QStringLiteral("A goal groups tasks with a shared outcome. It says where their code lives, who "
                                                              "follows them, and anything extra its agents should know."),
                                               Theme::textMuted, Theme::font(13.5), holder));
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(ThemedLabel::line(QStringLiteral("In the sidebar"), Theme::textFaint, Theme::font(11.5), holder));
    row->addWidget(GoalEditorFields::previewChip(*m_fields, holder));
    row->addStretch(1);
    column->addLayout(row);
    return holder;
}

void GoalEditorView::jumpTo(GoalEditor::Section section, Scroll how)
{
    using namespace GoalEditor;
    QWidget* card = sectionCard(section);
    m_fields->scroll->widget()->layout()->activate();
    const auto scroll = [this, card] {
        m_fields->scroll->verticalScrollBar()->setValue(card->mapTo(m_fields->scroll->widget(), QPoint(0, 0)).y());
    };
    if (how == Scroll::glide)
        SpringScroll::glide(*m_fields->scroll, Springs::fold, scroll);
    else
        scroll();
}

QWidget* GoalEditorView::sectionCard(GoalEditor::Section section) const
{
    using namespace GoalEditor;
    return m_fields->cards.at(section);
}

void GoalEditorView::fill(const std::string& field, const std::string& value)
{
    using namespace GoalEditor;
    const FillResult result = demoFill(m_form, field, value);
    refresh();
    if (result.action == FillAction::jump && result.jumpTo)
        jumpTo(*result.jumpTo, Scroll::atOnce);
    if (result.action == FillAction::save)
        save();
}

void GoalEditorView::keyPressEvent(QKeyEvent* event)
{
    using namespace GoalEditor;
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void GoalEditorView::paintEvent(QPaintEvent*)
{
    using namespace GoalEditor;
    QPainter painter(this);
    painter.fillRect(rect(), Theme::editorBG.in(*this));
}

// Saving ------------------------------------------------------------------------------------------

void GoalEditorView::save()
{
    using namespace GoalEditor;
    if (m_saving)
        return;
    if (!problems(m_form).empty()) {
        m_form.attempted = true;
        refresh();
        return;
    }
    m_sent = builtGoal(m_form, editing(), me(), QTimeZone::systemTimeZone());
    m_failure.reset();
    ZezuzozRecords& now = m_state.factory();
    m_idsBefore.clear();
    for (const Wire::Goal& goal : now.feed().goals())
        m_idsBefore.insert(goal.id);
    m_seenGoalUpdates = now.goalUpdates();
    m_requestID = saveRequestID(m_timedOut, m_sent, QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString());
    m_timedOut.reset();
    m_saving = true;
    m_reader = &now;
    now.awaitGoalSave(m_requestID);
    if (!m_state.send(Wire::ClientMessage(Wire::ClientMessageGoalSave{m_sent, m_requestID}))) {
        endWait();
        m_failure = std::string(offlineFailure);
    } else {
        m_deadline = m_state.clock().bootNow() + answerLimit;
        checkAnswerLimit(++m_wait);
    }
    refresh();
}

void GoalEditorView::endWait()
{
    using namespace GoalEditor;
    m_saving = false;
    ++m_wait;
    if (m_reader)
        stopSavingOnClient();
}

// The wait is measured on the clock that runs through a suspend: a timer of the monotonic clock
// would stop while the computer sleeps, so it looks again every second.
void GoalEditorView::checkAnswerLimit(std::uint64_t wait)
{
    using namespace GoalEditor;
    if (!m_saving || wait != m_wait)
        return;
    if (m_state.clock().bootNow() >= m_deadline) {
        endWait();
        m_timedOut = SentSave{m_sent, m_requestID};
        m_failure = std::string(timeoutFailure);
        refresh();
        return;
    }
    m_state.clock().after(std::chrono::seconds(1), this, [this, wait] { checkAnswerLimit(wait); });
}

// A factory that names no request in its answers: the saved goal is recognised by what it holds.
void GoalEditorView::goalsArrived()
{
    using namespace GoalEditor;
    const ZezuzozRecords& now = m_state.factory();
    if (!m_saving || now.echoesRequestIds() || now.goalUpdates() == m_seenGoalUpdates)
        return;
    m_seenGoalUpdates = now.goalUpdates();
    if (const Wire::Goal* saved = savedGoal(now.feed().goals(), m_sent, editing(), m_idsBefore))
        closeSaved(saved->id);
}

void GoalEditorView::answerArrived()
{
    using namespace GoalEditor;
    const ZezuzozRecords& now = m_state.factory();
    if (!m_saving || !now.goalSaveAnswer() || now.goalSaveAnswer()->requestID != m_requestID)
        return;
    const GoalSaveAnswer answer = *now.goalSaveAnswer();
    if (answer.goalID)
        return closeSaved(*answer.goalID);
    endWait();
    m_failure = answer.refusal;
    refresh();
}

void GoalEditorView::closeSaved(const std::string& savedID)
{
    using namespace GoalEditor;
    endWait();
    // Goal pages are named by id, so a renamed goal's page stays where it is; a new goal's opens,
    // unless the person is writing a task.
    AppState& state = m_state;
    const bool opensPage = creating() && !state.composer().isComposing();
    state.sheets().setGoalSheet(std::nullopt);
    if (opensPage)
        state.setDestination(Destination::goal(savedID));
}

void GoalEditorView::noticeArrived()
{
    using namespace GoalEditor;
    ZezuzozRecords& now = m_state.factory();
    if (!m_saving || !now.notice() || !now.noticeAnswersGoalSave())
        return;
    const std::string text = *now.notice();
    endWait();
    now.clearNotice();
    m_failure = text;
    refresh();
}

void GoalEditorView::cancel()
{
    using namespace GoalEditor;
    if (m_saving)
        endWait();
    m_state.sheets().setGoalSheet(std::nullopt);
}
