#include "RecurringSheet.h"

#include "EditorParts.h"
#include "RecurringEditor.h"

#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/GoalEditor/RecurringRuns.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace RecurringSheetParts {

QWidget* divider(QWidget* parent)
{
    return new Hairline(false, parent);
}

// Keeps a button's symbol in its theme colour when the scheme changes under it.
class SymbolTint final : public QObject {
public:
    SymbolTint(QAbstractButton& button, Symbol symbol, ThemeColor color, double size)
        : QObject(&button), m_button(button), m_symbol(symbol), m_color(color), m_size(size)
    {
        button.installEventFilter(this);
        paint();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange)
            paint();
        return false;
    }

private:
    void paint() { m_button.setIcon(Icons::icon(m_symbol, m_color, m_size)); }

    QAbstractButton& m_button;
    Symbol m_symbol;
    ThemeColor m_color;
    double m_size;
};

QToolButton* iconButton(const QString& name, Symbol symbol, const QString& help, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    new SymbolTint(*button, symbol, Theme::textMuted, 11);
    button->setToolTip(help);
    button->setAccessibleName(help);
    button->setFixedSize(24, 22);
    return button;
}

// The "Paused" capsule of a run's title line.
class PausedBadge final : public QWidget {
public:
    explicit PausedBadge(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("paused"));
        setFont(Theme::font(10.5, QFont::Medium));
        setFixedSize(fontMetrics().horizontalAdvance(QStringLiteral("Paused")) + 12, fontMetrics().height() + 2);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::fill.in(*this));
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.setPen(Theme::textMuted.in(*this));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Paused"));
    }
};

std::uint64_t nowMillis(const AppState& state)
{
    return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(state.clock().wallNow().time_since_epoch()).count());
}

} // namespace RecurringSheetParts

RecurringSheet::RecurringSheet(AppState& state, std::string goalID, bool editFirst, QWidget* parent)
    : QDialog(parent), m_state(state), m_goalID(std::move(goalID)), m_refresh(*this, [this] { refresh(); })
{
    using namespace RecurringSheetParts;
    setObjectName(QStringLiteral("RecurringSheet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(560);
    setMinimumHeight(340);
    m_pages = new QStackedLayout(this);
    auto* list = new QWidget(this);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QVBoxLayout;
    header->setContentsMargins(20, 20, 20, 20);
    header->setSpacing(4);
    header->addWidget(ThemedLabel::line(QStringLiteral("Recurring / Scheduled"), Theme::text, Theme::font(17, QFont::DemiBold), list));
    m_explainer = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(12), list);
    m_explainer->setObjectName(QStringLiteral("recurring.explainer"));
    header->addWidget(m_explainer);
    column->addLayout(header);
    column->addWidget(divider(list));

    m_empty = new QWidget(list);
    m_empty->setObjectName(QStringLiteral("recurring.empty"));
    auto* empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(30, 30, 30, 30);
    empty->setSpacing(8);
    empty->addStretch(1);
    empty->addWidget(new SymbolView("clock.arrow.circlepath"_symbol, Theme::textMuted, 26, m_empty), 0, Qt::AlignHCenter);
    empty->addWidget(ThemedLabel::line(QStringLiteral("Nothing recurring or scheduled yet"), Theme::textMuted, Theme::font(13), m_empty), 0,
                     Qt::AlignHCenter);
    ThemedLabel* example = ThemedLabel::wrapped(QStringLiteral("Say, a weekly check for dependency updates, or a task prepped to run tomorrow morning."),
        Theme::textMuted, Theme::font(12), m_empty);
    example->setAlignment(Qt::AlignHCenter);
    empty->addWidget(example);
    empty->addStretch(1);
    column->addWidget(m_empty, 1);

    m_list = new QScrollArea(list);
    m_list->setObjectName(QStringLiteral("recurring.list"));
    m_list->setWidgetResizable(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMaximumHeight(420);
    auto* rows = new QWidget(m_list);
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_rows->addStretch(1);
    m_list->setWidget(rows);
    column->addWidget(m_list, 1);
    column->addWidget(divider(list));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    auto* add = new QPushButton(QStringLiteral("Add\u2026"), list);
    new SymbolTint(*add, "plus"_symbol, Theme::text, 12);
    add->setObjectName(QStringLiteral("recurring.add"));
    connect(add, &QPushButton::clicked, this, &RecurringSheet::addRun);
    footer->addWidget(add);
    footer->addStretch(1);
    m_done = new QPushButton(QStringLiteral("Done"), list);
    m_done->setObjectName(QStringLiteral("recurring.done"));
    m_done->setDefault(true);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    footer->addWidget(m_done);
    column->addLayout(footer);
    m_pages->addWidget(list);

    for (const auto signal : {&ZezuzozRecords::recurringChanged, &ZezuzozRecords::goalsChanged})
        connect(&m_state.factory(), signal, this, [this] { m_refresh.schedule(); });
    connect(&m_state.demo(), &DemoOrganisation::changed, this, [this] { m_refresh.schedule(); });
    refresh();
    if (editFirst && !m_shown.empty())
        openEditor(m_shown.front());
}

RecurringSheet::~RecurringSheet() = default;

std::optional<Wire::Goal> RecurringSheet::goal() const
{
    return m_state.demo().recurringGoal(m_goalID);
}

void RecurringSheet::flush()
{
    m_refresh.flush();
}

void RecurringSheet::refresh()
{
    const std::optional<Wire::Goal> shownGoal = goal();
    m_explainer->setText(QString::fromStdString(RecurringRuns::explainer(shownGoal ? shownGoal->name : std::string())));
    std::vector<Wire::Recurring> runs = m_state.demo().recurringRuns(m_goalID);
    if (m_editor && !RecurringRuns::isNew(m_editor->draft())) {
        const auto edited = std::ranges::find(runs, m_editor->draft().item.id, &Wire::Recurring::id);
        m_editor->follow(edited == runs.end() ? std::nullopt : std::optional(*edited));
    }
    m_empty->setVisible(runs.empty());
    m_list->setVisible(!runs.empty());
    if (runs == m_shown)
        return;
    m_shown = std::move(runs);
    QWidget* holder = m_list->widget();
    EditorParts::letGoRows(*m_rows, 1);
    int at = 0;
    for (const Wire::Recurring& run : m_shown) {
        m_rows->insertWidget(at++, row(run, holder));
        m_rows->insertWidget(at++, RecurringSheetParts::divider(holder));
    }
}

QWidget* RecurringSheet::row(const Wire::Recurring& run, QWidget* parent)
{
    using namespace RecurringSheetParts;
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("recurring.row.") + QString::fromStdString(run.id));
    auto* box = new QHBoxLayout(line);
    box->setContentsMargins(20, 12, 20, 12);
    box->setSpacing(12);
    auto* icon = new SymbolView(RecurringRuns::isOnce(run) ? "calendar"_symbol : "clock.arrow.circlepath"_symbol, Theme::textMuted, 13, line);
    icon->setObjectName(QStringLiteral("icon"));
    box->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    ThemedLabel* title = ThemedLabel::line(QString::fromStdString(run.title), Theme::text, Theme::font(13, QFont::DemiBold), line);
    title->setObjectName(QStringLiteral("title"));
    titleLine->addWidget(title);
    if (run.paused)
        titleLine->addWidget(new PausedBadge(line));
    titleLine->addStretch(1);
    texts->addLayout(titleLine);
    const QLocale locale;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    ThemedLabel* schedule = ThemedLabel::line(QString::fromStdString(RecurringRuns::scheduleLine(run, locale, zone)), Theme::textMuted,
                                              Theme::font(11.5), line);
    schedule->setObjectName(QStringLiteral("schedule"));
    texts->addWidget(schedule);
    auto* statusLine = new QHBoxLayout;
    statusLine->setSpacing(10);
    const std::string status = RecurringRuns::statusText(run, nowMillis(m_state), locale, zone);
    if (!status.empty()) {
        ThemedLabel* next = ThemedLabel::line(QString::fromStdString(status), Theme::textMuted, Theme::font(11.5), line);
        next->setObjectName(QStringLiteral("status"));
        statusLine->addWidget(next);
    }
    if (run.lastTask) {
        auto* last = new QPushButton(QStringLiteral("Last: ") + QString::fromStdString(*run.lastTask), line);
        last->setObjectName(QStringLiteral("lastTask"));
        last->setFlat(true);
        last->setCursor(Qt::PointingHandCursor);
        QFont underlined = Theme::font(11.5);
        underlined.setUnderline(true);
        last->setFont(underlined);
        Theme::setStyleSheet(*last, [](Scheme scheme) {
            return QStringLiteral("QPushButton { border: none; padding: 0; color: %1; }").arg(Theme::accent.in(scheme).name());
        });
        last->setToolTip(run.lastRunAt ? QStringLiteral("Started ") + QString::fromStdString(RecurringRuns::when(*run.lastRunAt, locale, zone)) : QString());
        const std::string task = *run.lastTask;
        connect(last, &QPushButton::clicked, this, [this, task] {
            AppState& state = m_state;
            accept();
            state.openTask(task);
        });
        statusLine->addWidget(last);
    }
    statusLine->addStretch(1);
    texts->addLayout(statusLine);
    box->addLayout(texts, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    const std::string id = run.id;
    QToolButton* pause = iconButton(QStringLiteral("pause"), run.paused ? "play.fill"_symbol : "pause.fill"_symbol,
                                    run.paused ? QStringLiteral("Resume") : QStringLiteral("Pause"), line);
    connect(pause, &QToolButton::clicked, this, [this, id, paused = run.paused] {
        m_state.demo().pauseRecurring(id, !paused);
    });
    buttons->addWidget(pause);
    QToolButton* now = iconButton(QStringLiteral("runNow"), "bolt.fill"_symbol, QString::fromStdString(RecurringRuns::runNowHelp(run)), line);
    connect(now, &QToolButton::clicked, this, [this, id] {
        m_state.demo().runRecurringNow(id);
    });
    buttons->addWidget(now);
    QToolButton* edit = iconButton(QStringLiteral("edit"), "pencil"_symbol, QStringLiteral("Edit"), line);
    connect(edit, &QToolButton::clicked, this, [this, run] { openEditor(run); });
    buttons->addWidget(edit);
    QToolButton* remove = iconButton(QStringLiteral("delete"), "trash"_symbol, QStringLiteral("Delete"), line);
    connect(remove, &QToolButton::clicked, this, [this, id] { askToDelete(id); });
    buttons->addWidget(remove);
    box->addLayout(buttons);
    box->setAlignment(buttons, Qt::AlignTop);
    return line;
}

void RecurringSheet::addRun()
{
    const std::optional<Wire::Goal> shownGoal = goal();
    if (!shownGoal)
        return;
    openEditor(RecurringRuns::blank(*shownGoal, RecurringSheetParts::nowMillis(m_state), QTimeZone::systemTimeZone()));
}

void RecurringSheet::openEditor(const Wire::Recurring& run)
{
    const std::optional<Wire::Goal> shownGoal = goal();
    if (!shownGoal || m_editor)
        return;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(qint64(RecurringSheetParts::nowMillis(m_state)));
    m_editor = new RecurringEditor(*shownGoal, run, now, [this](std::optional<Wire::Recurring> saved) { editorDone(std::move(saved)); }, this);
    m_pages->addWidget(m_editor);
    m_pages->setCurrentWidget(m_editor);
}

// A run that could not be sent keeps the editor open with what was typed; the offline toast says why.
void RecurringSheet::editorDone(std::optional<Wire::Recurring> run)
{
    if (run && !m_state.demo().saveRecurring(*run))
        return;
    closeEditor();
}

void RecurringSheet::closeEditor()
{
    if (!m_editor)
        return;
    m_pages->setCurrentIndex(0);
    m_pages->removeWidget(m_editor);
    m_editor->hide();
    m_editor->deleteLater();
    m_editor = nullptr;
    // The editor's Save took the Return key while it showed; the list's Done answers it again.
    m_done->setDefault(true);
}

void RecurringSheet::askToDelete(const std::string& id)
{
    if (m_deleteQuestion)
        return;
    const auto found = std::ranges::find(m_shown, id, &Wire::Recurring::id);
    const QString title = found == m_shown.end() ? QString() : QString::fromStdString(found->title);
    m_deleteQuestion = new QMessageBox(QMessageBox::Warning, QStringLiteral("Delete \u201C") + title + QStringLiteral("\u201D?"),
                                       QStringLiteral("It starts no more tasks. Tasks it already started stay."), QMessageBox::Cancel, this);
    m_deleteQuestion->setObjectName(QStringLiteral("recurring.deleteQuestion"));
    QPushButton* confirm = m_deleteQuestion->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("recurring.deleteConfirm"));
    m_deleteQuestion->setAttribute(Qt::WA_DeleteOnClose);
    connect(confirm, &QPushButton::clicked, this, [this, id] {
        m_state.demo().deleteRecurring(id);
    });
    m_deleteQuestion->open();
}
