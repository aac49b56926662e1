#include "HandRaiseCard.h"

#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/CardButton.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/Frame.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/ReviewParts.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/RoundTrack.h>

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/ColorDot.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Destination.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Review/ReviewRules.h>
#include <TarvoZezuzoz/Models/TaskActions.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

ReviewParts::CardButton::Look handSmallLook()
{
    return {Theme::text, Theme::fill, Theme::stroke, Theme::font(12.5), 32, 10, 5, 10.5};
}

// One way forward: the pick mark, the title with the agent's badge, and the detail, on a frame that
// shows whether it is picked. The whole row takes the click.
class HandOptionRow final : public QAbstractButton {
public:
    HandOptionRow(bool picked, QWidget* parent) : QAbstractButton(parent), m_picked(picked)
    {
        setCheckable(false);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    bool picked() const { return m_picked; }
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }
    bool hasHeightForWidth() const override { return layout() && layout()->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return layout() ? layout()->totalHeightForWidth(width) : -1; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
        painter.fillPath(shape, (m_picked ? ReviewParts::faded(Theme::accent, 0.06) : Theme::fillSubtle).in(*this));
        painter.setPen(QPen((m_picked ? ReviewParts::faded(Theme::accent, 0.45) : Theme::stroke).in(*this), 1));
        painter.drawPath(shape);
        // The pick mark: a ring, filled at its centre when picked.
        const QRectF mark(11, 12, 13, 13);
        painter.setPen(QPen((m_picked ? Theme::accent : Theme::textFaint).in(*this), 1.4));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(mark.adjusted(0.7, 0.7, -0.7, -0.7));
        if (m_picked) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::accent.in(*this));
            painter.drawEllipse(mark.adjusted(3.5, 3.5, -3.5, -3.5));
        }
    }

private:
    bool m_picked;
};

} // namespace

HandRaiseCard::HandRaiseCard(AppState& state, std::string taskID, bool showsTask, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID)), m_showsTask(showsTask), m_answerHold(new QTimer(this))
{
    setObjectName(QStringLiteral("handRaiseCard"));
    m_frame = new ReviewParts::Frame({Theme::cardBG, std::nullopt, 12, std::nullopt}, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);
    m_column = new QVBoxLayout(m_frame);
    m_column->setContentsMargins(18, 18, 18, 18);
    m_column->setSpacing(16);
    m_column->addWidget(reply());
    m_answerHold->setObjectName(QStringLiteral("handRaise.answerHold"));
    m_answerHold->setSingleShot(true);
    m_answerHold->setInterval(answerHoldMilliseconds);
    connect(m_answerHold, &QTimer::timeout, this, &HandRaiseCard::updateReply);
    connect(&m_state.taskSource(), &TaskSource::tasksChanged, this, [this] { m_refreshCall.schedule(); });
    if (const ZezuzozTask* task = m_state.taskSource().task(m_taskID); task && task->hand)
        m_choice = ReviewRules::initialChoice(*task->hand);
    refresh();
}

QString HandRaiseCard::note() const
{
    return m_note->text();
}

void HandRaiseCard::setNote(const QString& note)
{
    m_note->setText(note);
}

void HandRaiseCard::toggleOption(std::size_t position)
{
    m_choice = m_choice == position ? std::nullopt : ReviewRules::HandChoice(position);
    m_shownKey.clear();
    m_refreshCall.schedule();
}

void HandRaiseCard::refresh()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task || !task->hand) {
        // A hand that went takes its answer hold with it.
        m_answerHold->stop();
        return;
    }
    const std::string goalColor = m_showsTask ? ZezuzozData::goal(m_state.liveData(), task->goalID).name : std::string();
    // Other options are another question: a pick by position is kept only over the same options.
    if (m_hand && m_hand->options != task->hand->options)
        m_choice = ReviewRules::initialChoice(*task->hand);
    std::string key = task->title + '\n' + goalColor + '\n' + (task->agent ? task->agent->name : std::string()) + '\n'
                      + (m_choice ? std::to_string(*m_choice) : std::string("\x1f"));
    const bool changed = m_hand != *task->hand || key != m_shownKey || !m_content;
    if (changed) {
        m_hand = *task->hand;
        m_shownKey = std::move(key);
        rebuild(*task);
    }
    updateReply();
}

void HandRaiseCard::rebuild(const ZezuzozTask& task)
{
    const ReviewRules::Look reason = ReviewRules::reasonLook(m_hand->reason);
    m_frame->setLook({Theme::cardBG, ReviewParts::faded(ReviewParts::tone(reason.tone), 0.35), 12, ReviewParts::tone(reason.tone)});
    if (m_content)
        KeyedWidgets::letGo(m_content);
    m_content = new QWidget(m_frame);
    QBoxLayout* sections = bareColumn(m_content, 16);
    sections->addWidget(topLine(task));
    sections->addWidget(headline());
    if (m_showsTask && task.autoReview && m_hand->reason == HandRaise::Reason::reviewLoop)
        sections->addWidget(new ReviewParts::RoundTrack(*task.autoReview, m_content));
    sections->addWidget(tried(task));
    sections->addWidget(options(task));
    m_column->insertWidget(0, m_content);
}

QWidget* HandRaiseCard::topLine(const ZezuzozTask& task)
{
    auto* box = new QWidget(m_content);
    box->setObjectName(QStringLiteral("handRaise.topLine"));
    QBoxLayout* items = bareRow(box, 8);
    auto* pill = new CapsuleBadge(ReviewParts::pillStyle(ReviewRules::reasonLook(m_hand->reason), 22, 8), box);
    pill->setObjectName(QStringLiteral("handRaise.reason"));
    items->addWidget(pill);
    if (m_showsTask) {
        auto* id = ThemedLabel::line(ReviewParts::qt(task.id), Theme::textMuted, Theme::monospacedFont(12), box);
        id->setObjectName(QStringLiteral("handRaise.taskID"));
        items->addWidget(id);
        auto* title = ThemedLabel::elided(ReviewParts::qt(task.title), Theme::text, Theme::font(12.5, QFont::Medium), box);
        title->setObjectName(QStringLiteral("handRaise.taskTitle"));
        items->addWidget(title);
        // The goal's dot follows the title it belongs to; the room left over goes after it.
        auto* dot = new ColorDot(ThemeColor::of(ZezuzozData::goal(m_state.liveData(), task.goalID).color), box);
        dot->setObjectName(QStringLiteral("handRaise.goalDot"));
        dot->setFixedSize(6, 6);
        items->addWidget(dot);
    }
    items->addStretch(1);
    if (task.agent) {
        items->addWidget(new AgentAvatar(*task.agent, 18, false, false, box));
        auto* since = ThemedLabel::line(ReviewParts::qt(ReviewRules::agentSince(*task.agent, m_hand->since)), Theme::textMuted, Theme::font(12), box);
        since->setObjectName(QStringLiteral("handRaise.since"));
        items->addWidget(since);
    }
    items->addWidget(new SymbolView("arrow.right"_symbol, Theme::textFaint, 10, box));
    auto* assignee = new AgentAvatar(m_hand->assignee, 18, false, false, box);
    assignee->setObjectName(QStringLiteral("handRaise.assignee"));
    assignee->setToolTip(ReviewParts::qt(ReviewRules::askingHelp(m_hand->assignee)));
    items->addWidget(assignee);
    return box;
}

QWidget* HandRaiseCard::headline()
{
    auto* box = new QWidget(m_content);
    QBoxLayout* stack = bareColumn(box, 8);
    auto* title = ThemedLabel::filling(ReviewParts::qt(m_hand->headline), Theme::text, Theme::font(16, QFont::DemiBold), box);
    title->setObjectName(QStringLiteral("handRaise.headline"));
    stack->addWidget(title);
    auto* explanation = ThemedLabel::filling(ReviewParts::qt(m_hand->explanation), ReviewParts::faded(Theme::text, 0.85), Theme::font(13), box);
    explanation->setObjectName(QStringLiteral("handRaise.explanation"));
    stack->addWidget(explanation);
    return box;
}

QWidget* HandRaiseCard::tried(const ZezuzozTask& task)
{
    auto* box = new QWidget(m_content);
    box->setObjectName(QStringLiteral("handRaise.tried"));
    QBoxLayout* stack = bareColumn(box, 6);
    auto* heading = ThemedLabel::line(ReviewParts::qt(ReviewRules::triedHeading(task.agent)), Theme::textMuted, Theme::font(12, QFont::DemiBold), box);
    heading->setObjectName(QStringLiteral("handRaise.triedHeading"));
    stack->addWidget(heading);
    for (std::size_t i = 0; i < m_hand->tried.size(); ++i) {
        auto* entry = new QWidget(box);
        QBoxLayout* entryRow = bareRow(entry, 8);
        auto* number = ThemedLabel::line(QString::number(i + 1), Theme::textFaint, Theme::monospacedFont(10.5), entry);
        number->setFixedWidth(12);
        number->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        entryRow->addWidget(number, 0, Qt::AlignTop);
        entryRow->addWidget(ThemedLabel::filling(ReviewParts::qt(m_hand->tried[i]), Theme::textMuted, Theme::font(12.5), entry), 1);
        stack->addWidget(entry);
    }
    return box;
}

QWidget* HandRaiseCard::options(const ZezuzozTask& task)
{
    auto* box = new QWidget(m_content);
    QBoxLayout* stack = bareColumn(box, 8);
    stack->addWidget(ThemedLabel::line(tr("Your call"), Theme::textMuted, Theme::font(12, QFont::DemiBold), box));
    for (std::size_t position = 0; position < m_hand->options.size(); ++position)
        stack->addWidget(optionRow(position, task));
    return box;
}

QWidget* HandRaiseCard::optionRow(std::size_t position, const ZezuzozTask& task)
{
    const HandRaise::Option& option = m_hand->options[position];
    const bool picked = m_choice == position;
    auto* button = new HandOptionRow(picked, m_content);
    button->setObjectName(QStringLiteral("handRaise.option"));
    button->setAccessibleName(ReviewParts::qt(option.title));
    auto* content = new QVBoxLayout(button);
    content->setContentsMargins(11 + 13 + 10, 11, 11, 11);
    content->setSpacing(3);
    auto* first = new QHBoxLayout;
    first->setSpacing(6);
    // A long title wraps inside the card rather than widen it past a narrow window.
    first->addWidget(ThemedLabel::filling(ReviewParts::qt(option.title), Theme::text, Theme::font(13, QFont::Medium), button), 1);
    if (option.recommended) {
        CapsuleStyle badge = ReviewParts::pillStyle({"", ReviewRules::suggestsBadge(task.agent), ReviewRules::Tone::accent}, 17, 6);
        badge.symbol.reset();
        badge.textSize = 10.5;
        auto* suggests = new CapsuleBadge(badge, button);
        suggests->setObjectName(QStringLiteral("handRaise.suggests"));
        first->addWidget(suggests, 0, Qt::AlignTop);
    }
    content->addLayout(first);
    content->addWidget(ThemedLabel::filling(ReviewParts::qt(option.detail), Theme::textMuted, Theme::font(12), button));
    connect(button, &QAbstractButton::clicked, this, [this, position] { toggleOption(position); });
    return button;
}

QWidget* HandRaiseCard::reply()
{
    auto* box = new QWidget(m_frame);
    box->setObjectName(QStringLiteral("handRaise.reply"));
    QBoxLayout* stack = bareColumn(box, 6);
    auto* items = new QWidget(box);
    QBoxLayout* replyRow = bareRow(items, 8);
    auto* field = new ReviewParts::Frame({Theme::fillSubtle, Theme::stroke, 8, std::nullopt}, items);
    field->setFixedHeight(32);
    auto* fieldRow = new QHBoxLayout(field);
    fieldRow->setContentsMargins(10, 0, 10, 0);
    m_note = new QLineEdit(field);
    m_note->setObjectName(QStringLiteral("handRaise.note"));
    m_note->setFrame(false);
    m_note->setFont(Theme::font(13));
    Theme::clearBase(*m_note);
    connect(m_note, &QLineEdit::returnPressed, this, &HandRaiseCard::send);
    connect(m_note, &QLineEdit::textChanged, this, &HandRaiseCard::updateReply);
    fieldRow->addWidget(m_note);
    replyRow->addWidget(field, 1);
    if (m_showsTask) {
        auto* open = new ReviewParts::CardButton(tr("Open task"), "arrow.up.right"_symbol, handSmallLook(), items);
        open->setObjectName(QStringLiteral("handRaise.openTask"));
        connect(open, &QAbstractButton::clicked, this, &HandRaiseCard::openTask);
        replyRow->addWidget(open);
    }
    auto* take = new ReviewParts::CardButton(tr("Take over"), "person.crop.circle.badge.checkmark"_symbol, handSmallLook(), items);
    take->setObjectName(QStringLiteral("handRaise.takeOver"));
    connect(take, &QAbstractButton::clicked, this, &HandRaiseCard::takeOver);
    replyRow->addWidget(take);
    m_send = new ReviewParts::CardButton(tr("Send"), "paperplane.fill"_symbol, {Theme::onAccent, Theme::accent, std::nullopt, Theme::font(13, QFont::Medium), 32, 13, 6, 10.5}, items);
    m_send->setObjectName(QStringLiteral("handRaise.send"));
    connect(m_send, &QAbstractButton::clicked, this, &HandRaiseCard::send);
    replyRow->addWidget(m_send);
    stack->addWidget(items);
    m_droppedNote = ThemedLabel::line(QString(), Theme::warning, Theme::font(11.5), box);
    m_droppedNote->setObjectName(QStringLiteral("handRaise.droppedNote"));
    m_droppedNote->hide();
    stack->addWidget(m_droppedNote);
    return box;
}

void HandRaiseCard::updateReply()
{
    if (!m_hand)
        return;
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    const std::optional<Agent> agent = task ? task->agent : std::nullopt;
    m_note->setPlaceholderText(ReviewParts::qt(ReviewRules::notePlaceholder(*m_hand, m_choice, agent)));
    const bool sendable = ReviewRules::canSend(*m_hand, m_choice, m_note->text().toStdString()) && !isAnswering();
    m_send->setStrength(sendable ? 1 : 0.4);
    m_send->setSpinning(isAnswering());
    const HandRaise::Option* picked = ReviewRules::pickedOption(*m_hand, m_choice);
    const bool drops = ReviewRules::dropsNote(picked, task && task->worker, m_note->text().toStdString());
    if (drops)
        m_droppedNote->setText(ReviewParts::qt(ReviewRules::droppedNoteWarning(*picked)));
    m_droppedNote->setVisible(drops);
}

void HandRaiseCard::send()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task || !task->hand || isAnswering())
        return;
    // The pick is a position among the options shown: options changed since are shown, not answered.
    if (!m_hand || task->hand->options != m_hand->options)
        return refresh();
    const std::string note = m_note->text().toStdString();
    if (!ReviewRules::canSend(*task->hand, m_choice, note))
        return;
    const HandRaise::Option* picked = ReviewRules::pickedOption(*task->hand, m_choice);
    if (ReviewRules::answerRoute(picked) == ReviewRules::AnswerRoute::confirmCancel) {
        m_state.palette().perform(TaskAction::cancel, m_taskID);
        return;
    }
    const bool live = m_state.factory().isSignedIn();
    // An answer that did not go out (offline) waits on nothing: the card stays ready to send again.
    if (m_state.operations().resolveHand(m_taskID, picked ? m_choice : std::nullopt, ReviewRules::trimmedNote(note)) && live) {
        m_answerHold->start();
        updateReply();
    }
}

void HandRaiseCard::setCursorRing(bool ring)
{
    m_frame->setRing(ring);
}

void HandRaiseCard::takeOver()
{
    if (!m_state.taskSource().me().github) {
        m_state.showToast(ReviewRules::takeOverRefusal(m_taskID), "person.crop.circle.badge.checkmark", Palette::accent);
        return;
    }
    m_state.palette().perform(TaskAction::takeOver, m_taskID);
}

void HandRaiseCard::openTask()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task)
        return;
    m_state.setDestination(Destination::goal(task->goalID));
    m_state.openFocus(m_taskID);
}
