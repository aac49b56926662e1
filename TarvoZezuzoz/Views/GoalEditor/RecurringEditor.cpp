#include "RecurringEditor.h"

#include <TarvoZezuzoz/Components/CardFrame.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/BuiltInAgents.h>
#include <TarvoZezuzoz/Models/GoalEditor/ZonedTime.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QUuid>
#include <QVBoxLayout>

namespace RecurringEditorParts {

constexpr std::array units{Wire::IntervalUnit::hours, Wire::IntervalUnit::days, Wire::IntervalUnit::weeks};

QWidget* divider(QWidget* parent)
{
    return new Hairline(false, parent);
}

// The prompt's box: a thin rounded border around the text, on the sheet's own background.
QWidget* promptFrame(QPlainTextEdit* input, QWidget* parent)
{
    auto* frame = new CardFrame(5, Theme::editorBG, Theme::stroke, parent);
    frame->setMinimumHeight(110);
    QVBoxLayout* box = frame->stack(QMargins(6, 6, 6, 6), 0);
    input->setParent(frame);
    input->setFrameShape(QFrame::NoFrame);
    input->viewport()->setAutoFillBackground(false);
    QPalette palette = input->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    input->setPalette(palette);
    box->addWidget(input);
    return frame;
}

// The locale's short date and time, to the minute.
QString minuteFormat(const QLocale& locale)
{
    static const QRegularExpression seconds(QStringLiteral("[:.]ss?"));
    return locale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') + locale.timeFormat(QLocale::ShortFormat).remove(seconds);
}

} // namespace RecurringEditorParts

RecurringEditor::RecurringEditor(Wire::Goal goal, const Wire::Recurring& item, QDateTime now, Done done, QWidget* parent)
    : QWidget(parent), m_goal(std::move(goal)), m_editing(RecurringRuns::RunEditing::start(item)), m_now(std::move(now)), m_done(std::move(done))
{
    using namespace RecurringEditorParts;
    setObjectName(QStringLiteral("RecurringEditor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(buildHeading());
    column->addWidget(divider(this));
    auto* form = new QFormLayout;
    form->setContentsMargins(20, 16, 20, 16);
    form->setVerticalSpacing(10);
    buildTask(*form);
    buildRepoAndAgent(*form);
    buildSchedule(*form);
    column->addLayout(form);
    m_elsewhere = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(11), this, QStringLiteral("recurringEditor.changedElsewhere"));
    m_elsewhere->setContentsMargins(20, 0, 20, 8);
    column->addWidget(m_elsewhere);
    column->addStretch(1);
    column->addWidget(divider(this));
    column->addLayout(buildFooter());
    bind();
}

QLayout* RecurringEditor::buildHeading()
{
    auto* headingRow = new QVBoxLayout;
    headingRow->setContentsMargins(20, 20, 20, 20);
    m_heading = ThemedLabel::line(QString(), Theme::text, Theme::font(17, QFont::DemiBold), this, QStringLiteral("recurringEditor.heading"));
    headingRow->addWidget(m_heading);
    return headingRow;
}

// The title and the prompt each run's task starts from.
void RecurringEditor::buildTask(QFormLayout& form)
{
    using namespace RecurringEditorParts;
    m_title = new QLineEdit(QString::fromStdString(m_draft.item.title), this);
    m_title->setObjectName(QStringLiteral("recurringEditor.title"));
    m_title->setPlaceholderText(QStringLiteral("Check for dependency updates"));
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_draft.item.title = text.toStdString();
        bind();
    });
    form.addRow(QStringLiteral("Title"), m_title);

    auto* prompt = new QWidget(this);
    auto* promptColumn = new QVBoxLayout(prompt);
    promptColumn->setContentsMargins(0, 0, 0, 0);
    promptColumn->setSpacing(4);
    promptColumn->addWidget(new QLabel(QStringLiteral("Prompt"), prompt));
    m_brief = new QPlainTextEdit(QString::fromStdString(m_draft.item.brief), prompt);
    m_brief->setObjectName(QStringLiteral("recurringEditor.brief"));
    m_brief->setFont(Theme::font(12.5));
    connect(m_brief, &QPlainTextEdit::textChanged, this, [this] {
        m_draft.item.brief = m_brief->toPlainText().toStdString();
        bind();
    });
    promptColumn->addWidget(promptFrame(m_brief, prompt));
    promptColumn->addWidget(ThemedLabel::wrapped(
        QStringLiteral("Each run's task brief. Its planner writes a plan from it, and your risk policy says whether that needs approval."),
        Theme::textMuted, Theme::font(11), prompt));
    form.addRow(prompt);
}

// The repository when the goal has several, and the agent.
void RecurringEditor::buildRepoAndAgent(QFormLayout& form)
{
    if (m_goal.repos.size() >= 2) {
        m_repo = new QComboBox(this);
        m_repo->setObjectName(QStringLiteral("recurringEditor.repo"));
        for (const std::string& choice : RecurringRuns::repoChoices(m_goal))
            m_repo->addItem(QString::fromStdString(choice));
        m_repo->setCurrentText(QString::fromStdString(RecurringRuns::shownRepo(m_draft)));
        connect(m_repo, &QComboBox::activated, this, [this] { RecurringRuns::chooseRepo(m_draft, m_repo->currentText().toStdString()); });
        form.addRow(QStringLiteral("Repo"), m_repo);
    }

    m_agent = new QComboBox(this);
    m_agent->setObjectName(QStringLiteral("recurringEditor.agent"));
    for (const BuiltInAgent& agent : builtInAgents)
        m_agent->addItem(QString::fromUtf8(agent.name.data(), qsizetype(agent.name.size())), QString::fromUtf8(agent.kind.data(), qsizetype(agent.kind.size())));
    m_agent->setCurrentIndex(std::max(0, m_agent->findData(QString::fromStdString(m_draft.item.agent))));
    connect(m_agent, &QComboBox::activated, this, [this] { m_draft.item.agent = m_agent->currentData().toString().toStdString(); });
    form.addRow(QStringLiteral("Agent"), m_agent);
}

// Whether it repeats, how often, and when it runs first.
void RecurringEditor::buildSchedule(QFormLayout& form)
{
    using namespace RecurringEditorParts;
    m_repeats = new QComboBox(this);
    m_repeats->setObjectName(QStringLiteral("recurringEditor.repeats"));
    m_repeats->addItem(QStringLiteral("Once at a time"), true);
    m_repeats->addItem(QStringLiteral("Repeating"), false);
    m_repeats->setCurrentIndex(m_draft.once ? 0 : 1);
    connect(m_repeats, &QComboBox::activated, this, [this] {
        m_draft.once = m_repeats->currentData().toBool();
        bind();
    });
    form.addRow(QStringLiteral("Repeats"), m_repeats);

    m_everyRow = new QWidget(this);
    auto* every = new QHBoxLayout(m_everyRow);
    every->setContentsMargins(0, 0, 0, 0);
    m_count = new QSpinBox(m_everyRow);
    m_count->setObjectName(QStringLiteral("recurringEditor.count"));
    m_count->setPrefix(QStringLiteral("Every "));
    connect(m_count, &QSpinBox::valueChanged, this, [this](int value) {
        if (std::uint32_t(value) == m_draft.interval.count)
            return;
        m_draft.interval.count = std::uint32_t(value);
        bind();
    });
    every->addWidget(m_count);
    m_unit = new QComboBox(m_everyRow);
    m_unit->setObjectName(QStringLiteral("recurringEditor.unit"));
    connect(m_unit, &QComboBox::activated, this, [this](int index) {
        RecurringRuns::setUnit(m_draft, Wire::IntervalUnit(m_unit->itemData(index).toInt()));
        bind();
    });
    every->addWidget(m_unit);
    every->addStretch(1);
    form.addRow(m_everyRow);

    auto* when = new QWidget(this);
    auto* whenColumn = new QVBoxLayout(when);
    whenColumn->setContentsMargins(0, 0, 0, 0);
    whenColumn->setSpacing(4);
    m_when = new QDateTimeEdit(when);
    m_when->setObjectName(QStringLiteral("recurringEditor.when"));
    m_when->setTimeSpec(Qt::UTC);
    m_when->setDateTime(shownTime(m_draft.first));
    m_when->setCalendarPopup(true);
    m_when->setDisplayFormat(minuteFormat(QLocale()));
    connect(m_when, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& picked) {
        m_draft.first = ZonedTime::fromWallClock(picked, zone());
        bind();
    });
    whenColumn->addWidget(m_when);
    m_whenNote = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(11), when, QStringLiteral("recurringEditor.whenNote"));
    whenColumn->addWidget(m_whenNote);
    m_whenLabel = new QLabel(this);
    form.addRow(m_whenLabel, when);
}

QLayout* RecurringEditor::buildFooter()
{
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    footer->addStretch(1);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("recurringEditor.cancel"));
    cancelButton->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(cancelButton, &QPushButton::clicked, this, &RecurringEditor::cancel);
    footer->addWidget(cancelButton);
    m_confirm = new QPushButton(RecurringRuns::isNew(m_draft) ? QStringLiteral("Add") : QStringLiteral("Save"), this);
    m_confirm->setObjectName(QStringLiteral("recurringEditor.save"));
    m_confirm->setDefault(true);
    connect(m_confirm, &QPushButton::clicked, this, &RecurringEditor::save);
    footer->addWidget(m_confirm);
    return footer;
}

void RecurringEditor::bind()
{
    using namespace RecurringEditorParts;
    m_heading->setText(QString::fromStdString(RecurringRuns::heading(m_draft)));
    m_everyRow->setVisible(!m_draft.once);
    const QSignalBlocker countQuiet(m_count);
    m_count->setRange(1, int(RecurringRuns::maxCount(m_draft.interval.unit)));
    m_count->setValue(int(m_draft.interval.count));
    m_unit->clear();
    std::vector<Wire::IntervalUnit> shown(units.begin(), units.end());
    // A stored interval of whole minutes keeps its unit offered, so an unchanged save keeps it.
    if (m_draft.interval.unit == Wire::IntervalUnit::minutes)
        shown.insert(shown.begin(), Wire::IntervalUnit::minutes);
    for (const Wire::IntervalUnit unit : shown)
        m_unit->addItem(QString::fromStdString(RecurringRuns::unitWord(unit, m_draft.interval.count)), int(unit));
    m_unit->setCurrentIndex(m_unit->findData(int(m_draft.interval.unit)));
    m_whenLabel->setText(m_draft.once ? QStringLiteral("Runs at") : QStringLiteral("First run"));
    const QSignalBlocker whenQuiet(m_when);
    m_when->setMinimumDateTime(shownTime(m_draft.once ? m_now.toMSecsSinceEpoch() : 0));
    m_whenNote->setText(m_draft.once ? QStringLiteral("It starts one task then, and is removed; the task is the record.")
                                     : QStringLiteral("Later runs keep this time of day in ") + QString::fromStdString(m_draft.item.timeZone)
                                           + QStringLiteral(", across daylight saving."));
    m_confirm->setEnabled(RecurringRuns::valid(m_draft));
    const std::optional<std::string> elsewhere = RecurringRuns::elsewhereNote(m_editing);
    m_elsewhere->setVisible(elsewhere.has_value());
    m_elsewhere->setText(QString::fromStdString(elsewhere.value_or(std::string())));
}

void RecurringEditor::follow(const std::optional<Wire::Recurring>& latest)
{
    if (RecurringRuns::isNew(m_draft))
        return;
    if (latest)
        m_editing.takeReference(*latest);
    else
        m_editing.takeRemoval();
    showValues();
    bind();
}

// Puts the form's values into the fields that differ; a field the person typed in already holds
// its value, so it keeps its cursor and selection.
void RecurringEditor::showValues()
{
    if (const QString title = QString::fromStdString(m_draft.item.title); m_title->text() != title)
        m_title->setText(title);
    if (const QString brief = QString::fromStdString(m_draft.item.brief); m_brief->toPlainText() != brief) {
        const QSignalBlocker quiet(m_brief);
        m_brief->setPlainText(brief);
    }
    if (m_repo)
        m_repo->setCurrentText(QString::fromStdString(RecurringRuns::shownRepo(m_draft)));
    m_agent->setCurrentIndex(std::max(0, m_agent->findData(QString::fromStdString(m_draft.item.agent))));
    m_repeats->setCurrentIndex(m_draft.once ? 0 : 1);
    if (const QDateTime first = shownTime(m_draft.first); m_when->dateTime() != first) {
        const QSignalBlocker quiet(m_when);
        m_when->setDateTime(first);
    }
}

QTimeZone RecurringEditor::zone() const
{
    return RecurringRuns::zoneOf(m_draft.item, QTimeZone::systemTimeZone());
}

QDateTime RecurringEditor::shownTime(std::int64_t millis) const
{
    return ZonedTime::wallClock(millis, zone());
}

void RecurringEditor::save()
{
    if (!RecurringRuns::valid(m_draft))
        return;
    m_done(RecurringRuns::saved(m_draft, QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString()));
}

void RecurringEditor::cancel()
{
    m_done(std::nullopt);
}
