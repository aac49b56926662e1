#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Diff/ReviewBar.h>

#include <TarvoZezuzoz/Components/ColorDot.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/TaskParts/TaskComposerRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/Views/Diff/SmallButton.h>

#include <QBoxLayout>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStackedLayout>

using namespace SymbolLiterals;

namespace {

constexpr int reviewBarInset = 12;
constexpr int reviewBarSpacing = 10;
constexpr int reviewSummaryHeight = 28;
constexpr int reviewSummaryWidest = 640;

QHBoxLayout* reviewBarRow(QWidget* page)
{
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(reviewBarInset, 0, reviewBarInset, 0);
    row->setSpacing(reviewBarSpacing);
    return row;
}

QString reviewBarText(const std::string& text)
{
    return QString::fromStdString(text);
}

// The summary field: no platform frame, on the editor ground with a hairline border.
class ReviewSummaryField final : public QLineEdit {
public:
    explicit ReviewSummaryField(QWidget* parent) : QLineEdit(parent)
    {
        setFrame(false);
        setFont(Theme::font(12.5));
        setTextMargins(9, 0, 9, 0);
        setFixedHeight(reviewSummaryHeight);
        setMaximumWidth(reviewSummaryWidest);
        applyColors();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        QLineEdit::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            applyColors();
    }

    void paintEvent(QPaintEvent* event) override
    {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Theme::stroke.in(*this), 1));
            painter.setBrush(Theme::editorBG.in(*this));
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        }
        QLineEdit::paintEvent(event);
    }

private:
    // The field draws its own ground; text and placeholder take the scheme's inks.
    void applyColors()
    {
        QPalette own = palette();
        own.setColor(QPalette::Base, Qt::transparent);
        own.setColor(QPalette::Text, Theme::text.in(*this));
        own.setColor(QPalette::PlaceholderText, Theme::textFaint.in(*this));
        if (own != palette())
            setPalette(own);
    }
};

} // namespace

ReviewBar::ReviewBar(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(&state), m_taskID(std::move(taskID)), m_draft(state.operations().reviewDraft(m_taskID))
{
    setObjectName(QStringLiteral("ReviewBar"));
    setFixedHeight(barHeight);
    m_pages = new QStackedLayout(this);
    m_notice = buildNotice();
    m_controls = buildControls();
    m_hint = buildHint();
    m_pages->addWidget(m_notice);
    m_pages->addWidget(m_controls);
    m_pages->addWidget(m_hint);
    connect(m_draft.get(), &ReviewDraft::changed, this, &ReviewBar::refresh);
    connect(&state.taskSource(), &TaskSource::tasksChanged, this, &ReviewBar::refresh);
    refresh();
}

QWidget* ReviewBar::buildNotice()
{
    auto* page = new QWidget(this);
    auto* row = reviewBarRow(page);
    row->addWidget(new SymbolView("lock"_symbol, Theme::textMuted, 12, page));
    m_noticeText = ThemedLabel::elided(QString(), Theme::textMuted, Theme::font(12), page, QStringLiteral("ReviewBarNotice"));
    m_noticeText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_noticeText, 1);
    m_allChanges = new SmallButton(QStringLiteral("All changes"), false, page);
    m_allChanges->setObjectName(QStringLiteral("ReviewBarAllChanges"));
    row->addWidget(m_allChanges);
    connect(m_allChanges, &QAbstractButton::clicked, this, &ReviewBar::allChangesRequested);
    return page;
}

QWidget* ReviewBar::buildControls()
{
    auto* page = new QWidget(this);
    auto* row = reviewBarRow(page);
    auto* count = new QHBoxLayout;
    count->setSpacing(6);
    count->addWidget(new ColorDot(Theme::accent, page));
    m_count = new ThemedLabel(QString(), Theme::text, Theme::font(12.5, QFont::Medium), page);
    m_count->setObjectName(QStringLiteral("ReviewBarCount"));
    count->addWidget(m_count);
    m_files = new ThemedLabel(QString(), Theme::textMuted, Theme::font(12), page);
    m_files->setObjectName(QStringLiteral("ReviewBarFiles"));
    count->addWidget(m_files);
    row->addLayout(count);
    m_summary = new ReviewSummaryField(page);
    m_summary->setObjectName(QStringLiteral("ReviewBarSummary"));
    row->addWidget(m_summary, 1);
    row->addStretch(0);
    m_discard = new SmallButton(QStringLiteral("Discard"), false, page);
    m_discard->setObjectName(QStringLiteral("ReviewBarDiscard"));
    row->addWidget(m_discard);
    m_submit = new SmallButton(QStringLiteral("Submit review"), true, page);
    m_submit->setObjectName(QStringLiteral("ReviewBarSubmit"));
    row->addWidget(m_submit);
    connect(m_summary, &QLineEdit::textEdited, this, &ReviewBar::summaryEdited);
    connect(m_discard, &QAbstractButton::clicked, this, &ReviewBar::discard);
    connect(m_submit, &QAbstractButton::clicked, this, &ReviewBar::submit);
    return page;
}

QWidget* ReviewBar::buildHint()
{
    auto* page = new QWidget(this);
    auto* row = reviewBarRow(page);
    row->addWidget(new SymbolView("text.bubble"_symbol, Theme::textMuted, 12, page));
    m_hintText = ThemedLabel::elided(reviewBarText(std::string(DiffNotes::hintText)), Theme::textMuted, Theme::font(12), page, QStringLiteral("ReviewBarHint"));
    m_hintText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_hintText, 1);
    return page;
}

void ReviewBar::setPickedCommit(std::optional<DiffCommit> commit)
{
    m_picked = std::move(commit);
    refresh();
}

void ReviewBar::refresh()
{
    const ZezuzozTask* task = m_state ? m_state->taskSource().task(m_taskID) : nullptr;
    if (!task) {
        if (!isHidden()) {
            QWidget::setVisible(false);
            m_hiddenForNoTask = true;
        }
        return;
    }
    if (m_hiddenForNoTask) {
        m_hiddenForNoTask = false;
        QWidget::setVisible(true);
    }
    const std::size_t notes = m_draft->notes().size();
    m_layout = DiffNotes::barLayout(m_picked.has_value(), notes);
    const std::optional<std::string> agent = task->agent ? std::optional(task->agent->name) : std::nullopt;
    const bool steerable = TaskComposerRules::isSteerable(*task);
    m_noticeText->setText(m_picked ? reviewBarText(DiffNotes::commitNotice(m_picked->shortSHA(), notes)) : QString());
    m_count->setText(reviewBarText(DiffNotes::pendingText(notes)));
    m_files->setText(reviewBarText(DiffNotes::filesText(m_draft->paths().size())));
    m_summary->setPlaceholderText(reviewBarText(DiffNotes::summaryPlaceholder(agent)));
    if (m_summary->text() != reviewBarText(m_draft->summary()))
        m_summary->setText(reviewBarText(m_draft->summary()));
    m_submit->setEnabled(steerable);
    m_submit->setToolTip(reviewBarText(DiffNotes::submitHelp(steerable, m_taskID, agent)));
    QWidget* page = m_layout == DiffNotes::BarLayout::commitNotice ? m_notice
                    : m_layout == DiffNotes::BarLayout::draftControls ? m_controls
                                                                      : m_hint;
    m_pages->setCurrentWidget(page);
}

// A bar asked to show while no task has its id waits hidden until the task comes.
void ReviewBar::setVisible(bool visible)
{
    m_hiddenForNoTask = visible && !(m_state && m_state->taskSource().task(m_taskID));
    QWidget::setVisible(visible && !m_hiddenForNoTask);
}

void ReviewBar::summaryEdited(const QString& text)
{
    m_draft->setSummary(text.toStdString());
}

bool ReviewBar::submit()
{
    const ZezuzozTask* task = m_state ? m_state->taskSource().task(m_taskID) : nullptr;
    if (!task || !TaskComposerRules::isSteerable(*task))
        return false;
    return m_state->operations().submitReview(m_taskID);
}

void ReviewBar::discard()
{
    m_draft->setNotes({});
    m_draft->setSummary({});
}

QString ReviewBar::noticeText() const
{
    return m_noticeText->text();
}

QString ReviewBar::countText() const
{
    return m_count->text();
}

QString ReviewBar::filesText() const
{
    return m_files->text();
}

QString ReviewBar::hintText() const
{
    return m_hintText->text();
}

void ReviewBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::fillSubtle.in(*this));
}
