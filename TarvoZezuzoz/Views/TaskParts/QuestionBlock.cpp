#include "QuestionBlock.h"

#include "ComposerChip.h"

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Components/Layout/FlowLayout.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/TaskParts/TaskComposerBlocks.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

constexpr int questionPadding = 14;
constexpr int questionSpacing = 12;
constexpr double questionRadius = 10;

QColor questionShade(const QWidget& widget, ThemeColor color, double opacity)
{
    QColor shade = color.in(widget);
    shade.setAlphaF(shade.alphaF() * float(opacity));
    return shade;
}

// A rounded panel behind a part of the block.
class QuestionPanel final : public QWidget {
public:
    QuestionPanel(ThemeColor fill, double fillOpacity, std::optional<ThemeColor> outline, double radius,
                  QWidget* parent)
        : QWidget(parent), m_fill(fill), m_fillOpacity(fillOpacity), m_outline(outline), m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
        painter.fillPath(shape, questionShade(*this, m_fill, m_fillOpacity));
        if (m_outline) {
            painter.setPen(QPen(m_outline->in(*this), 1));
            painter.drawPath(shape);
        }
    }

private:
    ThemeColor m_fill;
    double m_fillOpacity;
    std::optional<ThemeColor> m_outline;
    double m_radius;
};

// A wrapped option: the whole rounded rectangle takes the click.
class QuestionOptionRow final : public QAbstractButton {
public:
    QuestionOptionRow(const QString& text, QWidget* parent) : QAbstractButton(parent)
    {
        setText(text);
        setAccessibleName(text);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setFont(Theme::font(12, QFont::Medium));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const QRect bounds = fontMetrics().boundingRect(QRect(0, 0, std::max(1, width - 2 * sidePadding), 10000),
                                                        Qt::TextWordWrap, text());
        return bounds.height() + 2 * verticalPadding;
    }
    QSize sizeHint() const override { return {240, heightForWidth(240)}; }
    QSize minimumSizeHint() const override { return {2 * sidePadding + 20, heightForWidth(240)}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintCardSurface(painter, QRectF(rect()), *this, 8, Theme::cardBG, Theme::stroke);
        painter.setPen(Theme::text.in(*this));
        painter.drawText(rect().adjusted(sidePadding, verticalPadding, -sidePadding, -verticalPadding),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
    }

private:
    static constexpr int sidePadding = 11;
    static constexpr int verticalPadding = 8;
};

ComposerChipLook questionChipLook()
{
    ComposerChipLook look;
    look.font = Theme::font(12, QFont::Medium);
    look.textColor = Theme::text;
    look.fill = Theme::cardBG;
    look.outline = Theme::stroke;
    look.height = 26;
    look.sidePadding = 10;
    return look;
}

ComposerChipLook questionSendLook()
{
    ComposerChipLook look;
    look.font = Theme::font(12, QFont::Medium);
    look.textColor = ThemeColor{Rgba::white(1), Rgba::white(1)};
    look.fill = Theme::State::planning;
    look.cornerRadius = 7;
    look.height = 28;
    look.sidePadding = 12;
    return look;
}

std::string questionKey(const ZezuzozTask& task)
{
    std::string key = task.agent ? task.agent->name : std::string();
    key += '\n';
    for (const auto& option : task.questionOptions)
        key += option + '\x1f';
    key += '\n';
    const QuestionRules::Context context = QuestionRules::context(task);
    if (const auto* comment = std::get_if<Comment>(&context))
        key += comment->author.name + '\x1f' + comment->text + '\x1f' + comment->when + '\x1f' + *comment->via;
    else if (std::holds_alternative<QuestionRules::IntakeNote>(context))
        key += "intake";
    return key;
}

} // namespace

QuestionBlock::QuestionBlock(AppState& state, std::string taskID, std::string question, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID)), m_question(std::move(question))
{
    setObjectName(QStringLiteral("questionBlock"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(questionPadding, questionPadding, questionPadding, questionPadding);
    m_column->setSpacing(questionSpacing);
    m_replyRow = buildReplyRow();
    m_replyRow->hide();
    m_column->addWidget(m_replyRow);
    connect(&m_state.taskSource(), &TaskSource::tasksChanged, this, &QuestionBlock::scheduleRefresh);
    refresh();
}

QString QuestionBlock::reply() const
{
    return m_replyField->text();
}

void QuestionBlock::setReply(const QString& text)
{
    m_replyField->setText(text);
}

void QuestionBlock::scheduleRefresh()
{
    m_refreshCall.schedule();
}

void QuestionBlock::refresh()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task) {
        // Hidden explicitly, so that a host's layout does not show it either.
        if (!m_hiddenAsUnknown) {
            m_hiddenAsUnknown = true;
            hide();
        }
        return;
    }
    if (m_hiddenAsUnknown) {
        m_hiddenAsUnknown = false;
        show();
    }
    // The question the agent asks now; the one the host gave while the task holds none.
    if (task->question)
        m_question = *task->question;
    const std::string key = m_question + '\n' + questionKey(*task);
    if (m_content && key == m_shownKey)
        return;
    m_shownKey = key;
    rebuildContent();
}

void QuestionBlock::rebuildContent()
{
    delete m_content;
    m_content = new QWidget(this);
    auto* parts = new QVBoxLayout(m_content);
    parts->setContentsMargins(0, 0, 0, 0);
    parts->setSpacing(questionSpacing);
    parts->addWidget(buildHeader());
    // Filling sets its policy before wrapping, so the label keeps its height for its width: set after,
    // the policy drops it and the label stays as tall as the lines of a width of its own guessing.
    auto* question = ThemedLabel::filling(QString::fromStdString(m_question), Theme::text, Theme::uiFont(), m_content);
    question->setObjectName(QStringLiteral("questionText"));
    parts->addWidget(question);
    if (QWidget* context = buildContext())
        parts->addWidget(context);
    parts->addWidget(buildAnswers());
    m_column->insertWidget(0, m_content);
}

QWidget* QuestionBlock::buildHeader()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    auto* header = new QWidget(m_content);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new SymbolView("questionmark.bubble.fill"_symbol, Theme::State::planning, 13, header));
    auto* title = new ThemedLabel(QString::fromStdString(QuestionRules::header(*task)), Theme::text,
                                  Theme::font(12.5, QFont::DemiBold), header);
    title->setObjectName(QStringLiteral("questionHeader"));
    row->addWidget(title);
    row->addStretch(1);
    return header;
}

QWidget* QuestionBlock::buildContext()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    const QuestionRules::Context context = QuestionRules::context(*task);
    if (const auto* comment = std::get_if<Comment>(&context)) {
        auto* card = new QuestionPanel(Theme::cardBG, 0.7, std::nullopt, 8, m_content);
        card->setObjectName(QStringLiteral("questionReplyCard"));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(8);
        row->addWidget(new AgentAvatar(comment->author, 18, false, false, card), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        // Wraps rather than widen the card past a narrow column such as the side panel's, and keeps
        // its time.
        auto* byline = ThemedLabel::wrapped(QString::fromStdString(QuestionRules::byline(*comment)), Theme::textMuted,
                                            Theme::font(11.5, QFont::Medium), card, QStringLiteral("questionReplyByline"));
        texts->addWidget(byline);
        auto* text = ThemedLabel::filling(QString::fromStdString(comment->text), Theme::text, Theme::font(12.5), card);
        text->setObjectName(QStringLiteral("questionReplyText"));
        texts->addWidget(text);
        row->addLayout(texts, 1);
        return card;
    }
    if (std::holds_alternative<QuestionRules::IntakeNote>(context)) {
        auto* note = new QWidget(m_content);
        note->setObjectName(QStringLiteral("questionIntakeNote"));
        auto* row = new QHBoxLayout(note);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        row->addWidget(new SymbolView("number"_symbol, Theme::textMuted, 11, note));
        row->addWidget(new ThemedLabel(QStringLiteral("Also posted to the requester's Slack thread"), Theme::textMuted,
                                       Theme::font(11.5), note));
        row->addStretch(1);
        return note;
    }
    return nullptr;
}

QWidget* QuestionBlock::buildAnswers()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    auto* answers = new QWidget(m_content);
    answers->setObjectName(QStringLiteral("questionAnswers"));
    const QString replyLabel = QString::fromUtf8(QuestionRules::replyLabel.data(), qsizetype(QuestionRules::replyLabel.size()));
    if (QuestionRules::usesRows(task->questionOptions)) {
        auto* rows = new QVBoxLayout(answers);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(6);
        for (const auto& option : task->questionOptions)
            rows->addWidget(optionRow(QString::fromStdString(option)));
        rows->addWidget(chip(replyLabel), 0, Qt::AlignLeft);
        return answers;
    }
    auto* flow = new FlowLayout(answers);
    flow->setSpacing(6);
    for (const auto& option : task->questionOptions)
        flow->addWidget(chip(QString::fromStdString(option)));
    flow->addWidget(chip(replyLabel));
    return answers;
}

QWidget* QuestionBlock::chip(const QString& label)
{
    auto* button = new ComposerChip(label, questionChipLook(), m_content);
    button->setObjectName(QStringLiteral("questionChip"));
    connect(button, &QAbstractButton::clicked, this, [this, label] { answer(label); });
    return button;
}

QWidget* QuestionBlock::optionRow(const QString& text)
{
    auto* row = new QuestionOptionRow(text, m_content);
    row->setObjectName(QStringLiteral("questionOptionRow"));
    connect(row, &QAbstractButton::clicked, this, [this, text] { answer(text); });
    return row;
}

QWidget* QuestionBlock::buildReplyRow()
{
    auto* replyRow = new QWidget(this);
    replyRow->setObjectName(QStringLiteral("questionReplyRow"));
    auto* row = new QHBoxLayout(replyRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* field = new QuestionPanel(Theme::cardBG, 1, Theme::stroke, 7, replyRow);
    field->setFixedHeight(28);
    auto* fieldRow = new QHBoxLayout(field);
    fieldRow->setContentsMargins(10, 0, 10, 0);
    m_replyField = new QLineEdit(field);
    m_replyField->setObjectName(QStringLiteral("questionReplyField"));
    m_replyField->setPlaceholderText(QStringLiteral("Your answer"));
    m_replyField->setFrame(false);
    m_replyField->setFont(Theme::font(12.5));
    m_replyField->setAttribute(Qt::WA_MacShowFocusRect, false);
    Theme::clearBase(*m_replyField);
    connect(m_replyField, &QLineEdit::returnPressed, this, &QuestionBlock::sendReply);
    fieldRow->addWidget(m_replyField);
    row->addWidget(field, 1);
    auto* send = new ComposerChip(QStringLiteral("Send"), questionSendLook(), replyRow);
    send->setObjectName(QStringLiteral("questionReplySend"));
    connect(send, &QAbstractButton::clicked, this, &QuestionBlock::sendReply);
    row->addWidget(send);
    return replyRow;
}

void QuestionBlock::answer(const QString& label)
{
    if (label.toStdString() == QuestionRules::replyLabel) {
        if (!m_replying) {
            m_replying = true;
            m_replyRow->show();
            m_replyField->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    m_state.operations().answer(m_taskID, label.toStdString());
}

void QuestionBlock::sendReply()
{
    const std::optional<std::string> text = QuestionRules::sendableReply(reply().toStdString());
    if (!text)
        return;
    // A reply that did not go out stays in its open row, to be sent again.
    if (!m_state.operations().answer(m_taskID, *text))
        return;
    m_replyField->clear();
    m_replying = false;
    m_replyRow->hide();
}

void QuestionBlock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), questionRadius, questionRadius);
    painter.fillPath(shape, questionShade(*this, Theme::State::planning, 0.08));
    painter.setPen(QPen(questionShade(*this, Theme::State::planning, 0.25), 1));
    painter.drawPath(shape);
}
