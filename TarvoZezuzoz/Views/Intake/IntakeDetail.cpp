#include "IntakeDetail.h"

#include "IntakeParts.h"

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/CardFrame.h>
#include <TarvoZezuzoz/Components/ClickableRow.h>
#include <TarvoZezuzoz/Components/ColorDot.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/TarvoMark.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Intake/IntakePage.h>
#include <TarvoZezuzoz/Models/Intake/IntakeRules.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>

#include <tuple>

using namespace SymbolLiterals;

namespace {

QString detailText(const std::string& value)
{
    return QString::fromStdString(value);
}

// One message of the thread, its mentions and references marked. The words come from outside:
// every character is escaped, so no markup, link or image in them ever becomes live; the marks are
// the only formatting, made again in the new scheme's colours when the scheme changes.
class IntakeMessageText final : public QLabel {
public:
    IntakeMessageText(std::string text, QWidget* parent) : QLabel(parent), m_text(std::move(text))
    {
        setObjectName(QStringLiteral("intake.message.text"));
        setFont(Theme::font(13.5));
        setTextFormat(Qt::RichText);
        setOpenExternalLinks(false);
        setWordWrap(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        mark();
    }
    const std::string& plainText() const { return m_text; }

protected:
    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            mark();
    }

private:
    static QString escaped(std::string_view part) { return QString::fromUtf8(part.data(), qsizetype(part.size())).toHtmlEscaped(); }

    void mark()
    {
        const std::string_view text = m_text;
        QString html = QStringLiteral("<div style=\"white-space:pre-wrap; color:%1\">").arg(Theme::text.in(*this).name());
        std::size_t at = 0;
        for (const IntakeRules::MarkedSpan& span : IntakeRules::markedSpans(text)) {
            html += escaped(text.substr(at, span.start - at));
            const QColor color = (span.mention ? Theme::mention : Theme::State::building).in(*this);
            html += QStringLiteral("<span style=\"color:%1; font-weight:500\">").arg(color.name()) + escaped(text.substr(span.start, span.length)) + QStringLiteral("</span>");
            at = span.start + span.length;
        }
        html += escaped(text.substr(at)) + QStringLiteral("</div>");
        if (html != QLabel::text())
            setText(html);
    }

    std::string m_text;
};

QString age(const std::string& when)
{
    return when == "now" ? QStringLiteral("just now") : detailText(when) + QStringLiteral(" ago");
}

// What a message shows; the message's own id is made afresh with every copy from the factory.
auto shownMessage(const ThreadMessage& message)
{
    return std::make_tuple(message.author.name, message.text, message.when, message.isBot, message.relayedFrom);
}

// An action bar's button keeps its whole title: in a narrow window the reply field gives way.
void keepWhole(QAbstractButton& button)
{
    button.setMinimumWidth(button.sizeHint().width());
}

// The action bar's buttons: one size, the primary one on the accent, none stretched or squeezed.
template <class Button, class... Form>
Button* actionButton(const QString& title, const char* name, QWidget* parent, Form... form)
{
    auto* button = new Button(title, form..., parent);
    button->setObjectName(QLatin1String(name));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    keepWhole(*button);
    return button;
}

QWidget* card(QWidget* parent, QLayout* content, double radius = 10, int inset = 14)
{
    auto* frame = new CardFrame(radius, Theme::cardBG, Theme::stroke, parent);
    content->setContentsMargins(inset, inset, inset, inset);
    frame->setLayout(content);
    return frame;
}

} // namespace

IntakeDetail::IntakeDetail(AppState& state, const IntakeRequest& request, QWidget* parent) : QWidget(parent), m_state(state), m_request(request)
{
    setObjectName(QStringLiteral("IntakeDetail"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    m_column = column;
    column->setContentsMargins(wideInset, 26, wideInset, 26);
    column->setSpacing(22);
    column->addLayout(buildHeader(*content));
    m_main = new QBoxLayout(QBoxLayout::LeftToRight);
    m_main->setSpacing(28);
    m_main->addLayout(buildConversation(*content), 1);
    m_reading = buildReading(*content);
    m_main->addWidget(m_reading, 0, Qt::AlignTop);
    column->addLayout(m_main);
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    QWidget* actionBar = buildActionBar();
    outer->addWidget(new Hairline(false, this));
    outer->addWidget(actionBar);
    showRequest(request);
}

// Where the request came from and its status, its title, and who asked.
QLayout* IntakeDetail::buildHeader(QWidget& content)
{
    auto* header = new QVBoxLayout;
    header->setSpacing(10);
    auto* sourceLine = new QHBoxLayout;
    sourceLine->setSpacing(8);
    sourceLine->addWidget(new SourceGlyph(std::string(IntakeRules::glyph(m_request.source)), ThemeColor::of(IntakeRules::color(m_request.source)), 20, &content));
    m_source = ThemedLabel::line(QString(), Theme::textMuted, Theme::font(12.5, QFont::Medium), &content);
    sourceLine->addWidget(m_source);
    sourceLine->addStretch(1);
    m_pill = new StatusPill(QString(), Theme::textFaint, &content);
    m_pill->setObjectName(QStringLiteral("intake.detail.status"));
    sourceLine->addWidget(m_pill);
    m_openTask = new QPushButton(&content);
    m_openTask->setObjectName(QStringLiteral("intake.detail.openTask"));
    connect(m_openTask, &QPushButton::clicked, this, [this] {
        if (const std::string* taskID = m_request.status.taskID())
            m_state.openFocus(*taskID);
    });
    sourceLine->addWidget(m_openTask);
    header->addLayout(sourceLine);
    m_title = ThemedLabel::wrapped(QString(), Theme::text, Theme::font(20, QFont::DemiBold), &content, QStringLiteral("intake.detail.title"));
    header->addWidget(m_title);
    auto* askerLine = new QHBoxLayout;
    askerLine->setSpacing(6);
    askerLine->addWidget(new AgentAvatar(m_request.requester, 18, false, false, &content));
    m_asker = ThemedLabel::line(QString(), Theme::textMuted, Theme::font(12.5), &content, QStringLiteral("intake.detail.asker"));
    askerLine->addWidget(m_asker);
    askerLine->addStretch(1);
    header->addLayout(askerLine);
    return header;
}

// The thread's heading and its messages in one card.
QLayout* IntakeDetail::buildConversation(QWidget& content)
{
    auto* conversation = new QVBoxLayout;
    conversation->setSpacing(12);
    auto* threadHead = new QHBoxLayout;
    m_threadHeading = ThemedLabel::line(QString(), Theme::textMuted, Theme::font(11, QFont::DemiBold), &content, QStringLiteral("intake.detail.threadHeading"));
    threadHead->addWidget(m_threadHeading);
    threadHead->addStretch(1);
    threadHead->addWidget(ThemedLabel::line(QStringLiteral("Synced both ways"), Theme::textFaint, Theme::font(11.5), &content));
    conversation->addLayout(threadHead);
    auto* messages = new QVBoxLayout;
    messages->setSpacing(16);
    QWidget* messagesCard = card(&content, messages, 12, 18);
    messagesCard->setObjectName(QStringLiteral("intake.detail.thread"));
    m_messages = std::make_unique<KeyedWidgets>(*messages);
    conversation->addWidget(messagesCard);
    conversation->addStretch(1);
    return conversation;
}

// The reading column: how the system reads the request, one card per part.
QWidget* IntakeDetail::buildReading(QWidget& content)
{
    auto* reading = new QVBoxLayout;
    reading->setSpacing(14);
    auto* readingHead = new QHBoxLayout;
    readingHead->setSpacing(6);
    readingHead->addWidget(new SymbolView("sparkle"_symbol, Theme::State::planning, 13, &content));
    readingHead->addWidget(ThemedLabel::line(QStringLiteral("Tarvo reads this as"), Theme::text, Theme::font(13, QFont::DemiBold), &content,
                                             QStringLiteral("intake.detail.readingHeading")));
    readingHead->addStretch(1);
    reading->addLayout(readingHead);
    auto* cards = new QVBoxLayout;
    cards->setSpacing(14);
    reading->addLayout(cards);
    m_cards = std::make_unique<KeyedWidgets>(*cards);
    auto* readingHolder = new QWidget(&content);
    readingHolder->setObjectName(QStringLiteral("intake.detail.reading"));
    readingHolder->setLayout(reading);
    readingHolder->setFixedWidth(readingWidth);
    reading->setContentsMargins(0, 0, 0, 0);
    return readingHolder;
}

// The reply field in the source's own thread and the buttons that settle the request.
QWidget* IntakeDetail::buildActionBar()
{
    m_actionBar = new QWidget(this);
    m_actionBar->setObjectName(QStringLiteral("intake.detail.actions"));
    m_actionBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_bar = new QBoxLayout(QBoxLayout::LeftToRight, m_actionBar);
    m_bar->setContentsMargins(24, actionBarInset, 24, actionBarInset);
    m_bar->setSpacing(8);
    auto* replyWell = new CardFrame(8, Theme::fillSubtle, Theme::stroke, m_actionBar);
    replyWell->setObjectName(QStringLiteral("intake.detail.replyField"));
    replyWell->setFixedHeight(34);
    auto* replyRow = new QHBoxLayout(replyWell);
    replyRow->setContentsMargins(10, 0, 10, 0);
    replyRow->setSpacing(8);
    replyRow->addWidget(new SourceGlyph(std::string(IntakeRules::glyph(m_request.source)), ThemeColor::of(IntakeRules::color(m_request.source)), 16, replyWell));
    m_reply = new QLineEdit(replyWell);
    m_reply->setObjectName(QStringLiteral("intake.detail.reply"));
    m_reply->setPlaceholderText(QStringLiteral("Reply to %1 in %2\u2026").arg(detailText(m_request.requester.firstName()), detailText(IntakeRules::label(m_request.source))));
    m_reply->setFrame(false);
    m_reply->setFont(Theme::font(13));
    Theme::clearBase(*m_reply);
    connect(m_reply, &QLineEdit::returnPressed, this, &IntakeDetail::send);
    replyRow->addWidget(m_reply, 1);
    m_bar->addWidget(replyWell, 1);
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(8);
    m_bar->addLayout(m_buttons);
    auto* decline = actionButton<SecondaryButton>(QStringLiteral("Decline"), "intake.detail.decline", m_actionBar, SecondaryButton::Form::decision);
    connect(decline, &QAbstractButton::clicked, this, [this] { m_state.demo().declineIntake(m_request.id); });
    m_buttons->addWidget(decline);
    m_attach = actionButton<SecondaryButton>(QString(), "intake.detail.attach", m_actionBar, SecondaryButton::Form::decision);
    connect(m_attach, &QAbstractButton::clicked, this, [this] {
        if (m_request.relatedTask)
            m_state.demo().attachIntake(m_request.id, *m_request.relatedTask);
    });
    m_buttons->addWidget(m_attach);
    auto* compose = actionButton<PrimaryButton>(QStringLiteral("Turn into task"), "intake.detail.compose", m_actionBar, std::optional<Symbol>(), Theme::accent);
    connect(compose, &QAbstractButton::clicked, this, [this] { m_state.demo().composeFromIntake(m_request.id); });
    m_buttons->addWidget(compose);
    return m_actionBar;
}

IntakeDetail::~IntakeDetail() = default;

void IntakeDetail::showRequest(const IntakeRequest& request)
{
    m_request = request;
    showHeader();
    showThread();
    showReading();
    showActions();
}

void IntakeDetail::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitActions();
}

// The reply field beside the buttons while the bar leaves it room to read what is typed, else
// above them, the buttons at the trailing edge.
void IntakeDetail::fitActions()
{
    const QMargins margins = m_bar->contentsMargins();
    const int beside = margins.left() + replyLeast + m_bar->spacing() + m_buttons->sizeHint().width() + margins.right();
    const bool stacked = width() < beside;
    m_bar->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_bar->setAlignment(m_buttons, stacked ? Qt::AlignRight : Qt::Alignment());
    // Buttons that do not fit side by side in the bar go one under another, each whole.
    int inRow = margins.left() + margins.right();
    for (int index = 0; index < m_buttons->count(); ++index)
        if (QWidget* button = m_buttons->itemAt(index)->widget(); button && !button->isHidden())
            inRow += button->sizeHint().width() + (inRow > margins.left() + margins.right() ? m_buttons->spacing() : 0);
    const bool buttonsStacked = width() < inRow;
    m_buttons->setDirection(buttonsStacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    for (int index = 0; index < m_buttons->count(); ++index)
        m_buttons->setAlignment(m_buttons->itemAt(index)->widget(), buttonsStacked ? Qt::AlignRight : Qt::Alignment());
    // A detail narrower than its reading column and margins narrows both, so it never scrolls sideways.
    const int room = width() - barRoom;
    const int inset = room < 2 * wideInset + readingWidth ? narrowInset : wideInset;
    const QMargins column = m_column->contentsMargins();
    m_column->setContentsMargins(inset, column.top(), inset, column.bottom());
    const bool squeezed = m_main->direction() == QBoxLayout::TopToBottom && room < 2 * inset + readingWidth;
    m_reading->setMinimumWidth(squeezed ? 0 : readingWidth);
}

void IntakeDetail::setNarrow(bool narrow)
{
    m_main->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    fitActions();
}

void IntakeDetail::showHeader()
{
    m_source->setText(detailText(IntakeRules::label(m_request.source)));
    m_title->setText(detailText(m_request.title));
    m_asker->setText(detailText(m_request.requester.name) + QString::fromUtf8(" \u00B7 ") + age(m_request.when));
    const IntakePage::Pill pill = IntakePage::statusPill(m_request.status, [this](const std::string& id) { return m_state.demo().taskState(id); });
    m_pill->setPill(detailText(pill.text), pillColor(pill));
    const std::string* taskID = m_request.status.taskID();
    m_openTask->setVisible(taskID != nullptr);
    if (taskID)
        m_openTask->setText(QStringLiteral("Open %1").arg(detailText(*taskID)));
    m_threadHeading->setText(IntakeRules::isChat(m_request.source) ? QStringLiteral("THREAD") : QStringLiteral("CONVERSATION"));
}

void IntakeDetail::showThread()
{
    std::vector<std::string> keys;
    for (std::size_t index = 0; index < m_request.thread.size(); ++index)
        keys.push_back(m_messages->versioned("message-" + std::to_string(index), shownMessage(m_request.thread[index])));
    m_messages->show(keys, [this](const std::string& key) {
        const std::size_t index = std::stoul(key.substr(std::string("message-").size()));
        return makeMessage(m_request.thread[index]);
    });
}

QWidget* IntakeDetail::makeMessage(const ThreadMessage& message)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("intake.message"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    if (message.isBot)
        layout->addWidget(new TarvoMark(30, row), 0, Qt::AlignTop);
    else
        layout->addWidget(new AgentAvatar(message.author, 30, false, false, row), 0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(4);
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(6);
    nameLine->addWidget(ThemedLabel::line(message.isBot ? QStringLiteral("Tarvo") : detailText(message.author.name), Theme::text, Theme::font(13, QFont::DemiBold), row));
    if (message.isBot)
        nameLine->addWidget(ThemedLabel::line(QStringLiteral("APP"), Theme::textMuted, Theme::font(9, QFont::Bold), row));
    nameLine->addWidget(ThemedLabel::line(age(message.when), Theme::textFaint, Theme::font(11.5), row));
    if (message.relayedFrom)
        nameLine->addWidget(ThemedLabel::line(QStringLiteral("from ") + detailText(*message.relayedFrom), Theme::State::planning, Theme::font(11, QFont::Medium), row));
    nameLine->addStretch(1);
    words->addLayout(nameLine);
    words->addWidget(new IntakeMessageText(message.text, row));
    layout->addLayout(words, 1);
    return row;
}

void IntakeDetail::showReading()
{
    const Goal goal = ZezuzozData::goalNamed(m_state.liveData(), m_request.suggestedGoal);
    const std::optional<std::string> relatedTitle = [&]() -> std::optional<std::string> {
        if (!m_request.relatedTask)
            return std::nullopt;
        const ZezuzozTask* task = m_state.taskSource().task(*m_request.relatedTask);
        return task ? task->title : std::string();
    }();
    const auto goalKey = std::make_tuple(m_request.suggestedGoal, m_request.relatedTask, relatedTitle);
    std::vector<std::string> keys{m_cards->versioned("goal", goalKey), m_cards->versioned("tickets", m_request.tickets)};
    if (!m_request.gaps.empty())
        keys.push_back(m_cards->versioned("gaps", m_request.gaps));
    m_cards->show(keys, [this, goal, relatedTitle](const std::string& key) -> QWidget* {
        if (key.starts_with("goal"))
            return makeGoal(goal, relatedTitle);
        if (key.starts_with("tickets"))
            return makeTickets();
        return makeGaps();
    });
}

// The goal the request reads as belonging to, and the related task when there is one.
QWidget* IntakeDetail::makeGoal(const Goal& goal, const std::optional<std::string>& relatedTitle)
{
    auto* content = new QVBoxLayout;
    content->setSpacing(10);
    auto* holder = card(nullptr, content);
    holder->setObjectName(QStringLiteral("intake.card.goal"));
    auto* goalRow = new QHBoxLayout;
    goalRow->setSpacing(8);
    auto* label = ThemedLabel::line(QStringLiteral("Goal"), Theme::textMuted, Theme::font(12.5), holder);
    label->setFixedWidth(64);
    goalRow->addWidget(label);
    auto* dot = new ColorDot(ThemeColor::of(goal.color), holder);
    dot->setObjectName(QStringLiteral("intake.goal.dot"));
    goalRow->addWidget(dot);
    goalRow->addWidget(ThemedLabel::line(detailText(m_request.suggestedGoal), Theme::text, Theme::font(12.5, QFont::Medium), holder, QStringLiteral("intake.goal")), 1);
    content->addLayout(goalRow);
    if (m_request.relatedTask) {
        auto* related = new QHBoxLayout;
        related->setSpacing(8);
        auto* relatedLabel = ThemedLabel::line(QStringLiteral("Related"), Theme::textMuted, Theme::font(12.5), holder);
        relatedLabel->setFixedWidth(64);
        related->addWidget(relatedLabel, 0, Qt::AlignTop);
        auto* task = new QVBoxLayout;
        task->setSpacing(2);
        task->addWidget(ThemedLabel::line(detailText(*m_request.relatedTask), Theme::textMuted, Theme::monospacedFont(12), holder));
        task->addWidget(ThemedLabel::wrapped(detailText(relatedTitle.value_or("")), Theme::text, Theme::font(12.5), holder));
        related->addLayout(task, 1);
        content->addLayout(related);
    }
    return holder;
}

// The tickets the agents get as context.
QWidget* IntakeDetail::makeTickets()
{
    auto* content = new QVBoxLayout;
    content->setSpacing(10);
    auto* holder = card(nullptr, content);
    holder->setObjectName(QStringLiteral("intake.card.tickets"));
    auto* heading = new QHBoxLayout;
    heading->addWidget(new SectionLabel(QStringLiteral("Tickets"), holder));
    heading->addStretch(1);
    heading->addWidget(ThemedLabel::line(QStringLiteral("agent context"), Theme::textFaint, Theme::font(11), holder));
    content->addLayout(heading);
    for (const TicketLink& ticket : m_request.tickets)
        content->addWidget(new TicketRow(ticket, {}, holder));
    return holder;
}

QWidget* IntakeDetail::makeGaps()
{
    auto* content = new QVBoxLayout;
    content->setSpacing(8);
    auto* holder = card(nullptr, content);
    holder->setObjectName(QStringLiteral("intake.card.gaps"));
    content->addWidget(new SectionLabel(QStringLiteral("Missing before planning"), holder));
    for (const std::string& gap : m_request.gaps) {
        auto* row = new ClickableRow([this, gap] { m_reply->setText(detailText(IntakeRules::gapQuestion(gap))); }, holder);
        row->setObjectName(QStringLiteral("intake.gap"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(7);
        line->addWidget(new SymbolView("questionmark.circle"_symbol, Theme::State::awaitingApproval, 11, row), 0, Qt::AlignTop);
        line->addWidget(ThemedLabel::wrapped(detailText(gap), Theme::text, Theme::font(12.5), row, QStringLiteral("intake.gap.text")), 1);
        content->addWidget(row);
    }
    content->addWidget(ThemedLabel::line(QStringLiteral("Click one to ask it in the thread."), Theme::textFaint, Theme::font(11.5), holder));
    return holder;
}

void IntakeDetail::showActions()
{
    m_actionBar->setVisible(!m_request.status.isSettled());
    m_attach->setVisible(m_request.relatedTask.has_value());
    if (m_request.relatedTask) {
        m_attach->setText(QStringLiteral("Add to ") + detailText(*m_request.relatedTask));
        keepWhole(*m_attach);
    }
    fitActions();
}

void IntakeDetail::send()
{
    const std::string question = IntakeRules::trimmedReply(m_reply->text().toStdString());
    if (question.empty()) {
        m_reply->clear();
        return;
    }
    if (m_state.demo().askInThread(m_request.id, question))
        m_reply->clear();
}
