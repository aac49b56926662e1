#include "DayReportView.h"

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Components/ColorDot.h>
#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/DayReport/DayReportRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Platform/Transition.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QAbstractButton>
#include <QDateTime>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

ThemeColor toneColor(DayReportRules::SectionTone tone)
{
    switch (tone) {
    case DayReportRules::SectionTone::merged: return Theme::State::merged;
    case DayReportRules::SectionTone::reviewed: return Theme::approve;
    case DayReportRules::SectionTone::pendingReview: return Theme::State::reviewing;
    case DayReportRules::SectionTone::other: return Theme::State::building;
    }
    return Theme::State::building;
}

QToolButton* chevron(Symbol icon, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(Icons::icon(icon, Theme::textMuted.in(Scheme::light), 14));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

// An item's task: its id in accent monospace on a small filled rounded box, opening the task.
class ReportTaskChip final : public QAbstractButton {
public:
    ReportTaskChip(const QString& id, QWidget* parent) : QAbstractButton(parent)
    {
        setText(id);
        setFont(Theme::monospacedFont(12, QFont::DemiBold));
        setToolTip(QStringLiteral("Open ") + id);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 2 * sideInset, metrics.height() + 2 * endInset};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintCardSurface(painter, QRectF(rect()), *this, 5, Theme::fill, std::nullopt);
        painter.setPen(Theme::accent.in(*this));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    static constexpr int sideInset = 6;
    static constexpr int endInset = 2;
};

QWidget* itemRow(AppState& state, const Wire::ReportItem& item, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("report.item.") + QString::fromStdString(item.id));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto* chip = new ReportTaskChip(QString::fromStdString(item.id), row);
    chip->setObjectName(QStringLiteral("report.task"));
    QObject::connect(chip, &QAbstractButton::clicked, row, [&state, id = item.id] { state.openTask(id); });
    line->addWidget(chip);
    auto* title = ThemedLabel::elided(QString::fromStdString(item.title), Theme::text, Theme::font(13.5), row);
    line->addWidget(title, 1);
    if (item.note)
        line->addWidget(new ThemedLabel(QString::fromStdString(*item.note), Theme::textMuted, Theme::font(12), row));
    line->addSpacing(8);
    if (item.goal) {
        auto* goal = ThemedLabel::elided(QString::fromStdString(*item.goal), Theme::textFaint, Theme::font(12), row);
        line->addWidget(goal);
    }
    if (item.pr) {
        const QString text = QStringLiteral("PR #") + QString::number(*item.pr);
        if (const auto address = DayReportRules::openablePullRequest(item)) {
            auto* link = new TextButton(text, row);
            link->setObjectName(QStringLiteral("report.pr"));
            QObject::connect(link, &QAbstractButton::clicked, row,
                             [&state, url = QUrl(QString::fromStdString(*address))] { state.operations().openInBrowser(url); });
            line->addWidget(link);
        } else {
            auto* plain = new ThemedLabel(text, Theme::textMuted, Theme::font(12.5), row);
            plain->setObjectName(QStringLiteral("report.pr"));
            line->addWidget(plain);
        }
    }
    return row;
}

QWidget* sectionCard(AppState& state, const Wire::ReportSection& section, QWidget* parent)
{
    auto* card = new QWidget(parent);
    card->setObjectName(QStringLiteral("report.section.") + QString::fromStdString(section.key));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto* dot = new ColorDot(toneColor(DayReportRules::toneOf(section.key)), card);
    dot->setFixedSize(8, 8);
    heading->addWidget(dot);
    heading->addWidget(new ThemedLabel(QString::fromStdString(section.title), Theme::text, Theme::font(14, QFont::DemiBold), card));
    auto* count = new ThemedLabel(QString::number(section.items.size()), Theme::textMuted, Theme::font(12, QFont::Medium), card);
    count->setObjectName(QStringLiteral("report.count"));
    heading->addWidget(count);
    heading->addStretch(1);
    column->addLayout(heading);
    auto* items = new QVBoxLayout;
    items->setSpacing(8);
    for (const Wire::ReportItem& item : section.items)
        items->addWidget(itemRow(state, item, card));
    column->addLayout(items);
    return card;
}

// The copy confirmation fades in and out.
const Transition& copiedMotion()
{
    static const Transition motion = Transition::fade(Springs::quick);
    return motion;
}

} // namespace

DayReportView::DayReportView(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_refresh(*this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("DayReportView"));
    m_day = today();
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    auto* centre = new QHBoxLayout(content);
    auto* column = new QWidget(content);
    column->setMaximumWidth(880);
    centre->addStretch(1);
    centre->addWidget(column, 100);
    centre->addStretch(1);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(40, 30, 40, 30);
    layout->setSpacing(18);
    layout->addWidget(buildHeader());
    m_body = new QStackedWidget(column);
    m_message = new ThemedLabel(QStringLiteral("Sign in to see your day report."), Theme::textMuted, Theme::font(13.5), m_body);
    m_message->setObjectName(QStringLiteral("report.message"));
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_loading = new QWidget(m_body);
    m_loading->setObjectName(QStringLiteral("report.loading"));
    m_loading->setMinimumHeight(200);
    auto* spinning = new QVBoxLayout(m_loading);
    spinning->addWidget(new Spinner(18, m_loading), 0, Qt::AlignCenter);
    m_report = new QWidget(m_body);
    auto* report = new QVBoxLayout(m_report);
    report->setContentsMargins(0, 0, 0, 0);
    report->setSpacing(18);
    m_empty = new ThemedLabel(QString(), Theme::textMuted, Theme::font(13.5), m_report);
    m_empty->setObjectName(QStringLiteral("report.empty"));
    report->addWidget(m_empty);
    m_sections = new QVBoxLayout;
    m_sections->setSpacing(18);
    report->addLayout(m_sections);
    report->addWidget(buildFooter());
    report->addStretch(1);
    m_body->addWidget(m_message);
    m_body->addWidget(m_loading);
    m_body->addWidget(m_report);
    layout->addWidget(m_body);
    layout->addStretch(1);
    const ZezuzozRecords& factory = m_state.factory();
    connect(&factory, &ZezuzozRecords::dayReportChanged, this, [this] { m_refresh.schedule(); });
    connect(&factory, &ZezuzozRecords::statusChanged, this, [this] {
        // Back online: ask again, the request sent while offline went nowhere.
        const bool live = factoryLive();
        if (live && !m_wasLive)
            ask();
        m_wasLive = live;
        m_refresh.schedule();
    });
    connect(&m_state.taskSource(), &TaskSource::tasksChanged, this, [this] { m_refresh.schedule(); });
    connect(&m_state.script(), &ScriptPlayer::posted, this, &DayReportView::demoPosted);
    m_wasLive = factoryLive();
    ask();
    refresh();
}

QWidget* DayReportView::buildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    titles->addWidget(new ThemedLabel(QStringLiteral("Day report"), Theme::text, Theme::font(24, QFont::DemiBold), header));
    m_date = new ThemedLabel(QString(), Theme::textMuted, Theme::font(13.5), header);
    m_date->setObjectName(QStringLiteral("report.date"));
    titles->addWidget(m_date);
    row->addLayout(titles);
    row->addStretch(1);
    auto* before = chevron("chevron.left"_symbol, QStringLiteral("The day before"), header);
    before->setObjectName(QStringLiteral("report.before"));
    connect(before, &QToolButton::clicked, this, [this] { step(-1); });
    auto* todayButton = new QToolButton(header);
    todayButton->setText(QStringLiteral("Today"));
    todayButton->setObjectName(QStringLiteral("report.today"));
    connect(todayButton, &QToolButton::clicked, this, &DayReportView::showToday);
    m_todayButton = todayButton;
    auto* after = chevron("chevron.right"_symbol, QStringLiteral("The day after"), header);
    after->setObjectName(QStringLiteral("report.after"));
    connect(after, &QToolButton::clicked, this, [this] { step(1); });
    m_nextButton = after;
    row->addWidget(before, 0, Qt::AlignBottom);
    row->addSpacing(4);
    row->addWidget(todayButton, 0, Qt::AlignBottom);
    row->addSpacing(4);
    row->addWidget(after, 0, Qt::AlignBottom);
    return header;
}

QWidget* DayReportView::buildFooter()
{
    auto* footer = new QWidget(m_report);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* markdown = new SecondaryButton(QStringLiteral("Copy as Markdown"), footer);
    markdown->setObjectName(QStringLiteral("report.copyMarkdown"));
    markdown->setSymbol("doc.on.doc"_symbol);
    auto* slack = new PrimaryButton(QStringLiteral("Copy for Slack"), "number"_symbol, footer);
    slack->setObjectName(QStringLiteral("report.copySlack"));
    const auto copyField = [this](std::string Wire::DayReport::*field, QString label) {
        return [this, field, label = std::move(label)] {
            if (const Wire::DayReport* report = shownReport())
                copy(report->*field, label);
        };
    };
    connect(markdown, &QAbstractButton::clicked, this, copyField(&Wire::DayReport::markdown, QStringLiteral("Markdown")));
    connect(slack, &QAbstractButton::clicked, this, copyField(&Wire::DayReport::slack, QStringLiteral("Slack")));
    m_copiedRow = new QWidget(footer);
    m_copiedRow->setObjectName(QStringLiteral("report.copied"));
    auto* copied = new QHBoxLayout(m_copiedRow);
    copied->setContentsMargins(0, 0, 0, 0);
    copied->setSpacing(4);
    copied->addWidget(new SymbolView("checkmark"_symbol, Theme::approve, 12.5, m_copiedRow));
    m_copiedLabel = new ThemedLabel(QString(), Theme::approve, Theme::font(12.5), m_copiedRow);
    m_copiedLabel->setObjectName(QStringLiteral("report.copiedText"));
    copied->addWidget(m_copiedLabel);
    m_copiedRow->hide();
    row->addWidget(markdown);
    row->addWidget(slack);
    row->addWidget(m_copiedRow);
    row->addStretch(1);
    return footer;
}

QDate DayReportView::today() const
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(m_state.clock().wallNow().time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).date();
}

bool DayReportView::factoryLive() const
{
    return m_state.factory().status().phase == LiveConnection::Phase::live;
}

const Wire::DayReport* DayReportView::shownReport() const
{
    return DayReportRules::reportFor(m_state.factory().dayReport(), m_day);
}

void DayReportView::ask()
{
    if (!m_state.factory().isSignedIn() || !factoryLive())
        return;
    m_state.factory().requestReport(std::chrono::system_clock::time_point(
        std::chrono::milliseconds(static_cast<std::int64_t>(DayReportRules::startOf(m_day)))));
}

void DayReportView::step(int days)
{
    const QDate moved = m_day.addDays(days);
    if (!moved.isValid() || moved > today() || moved == m_day)
        return;
    m_day = moved;
    ask();
    refresh();
}

void DayReportView::showToday()
{
    if (m_day == today())
        return;
    m_day = today();
    ask();
    refresh();
}

void DayReportView::copy(const std::string& text, const QString& label)
{
    TaskOperations::copyWithDesktop(text);
    m_copied = label;
    m_copiedLabel->setText(QStringLiteral("Copied for ") + label);
    Transitions::setShown(*m_copiedRow, true, copiedMotion());
    // Each copy clears its own confirmation, unless a copy of another kind took its place.
    m_state.clock().after(std::chrono::milliseconds(copiedMilliseconds), this, [this, label] {
        if (m_copied != label)
            return;
        m_copied.reset();
        Transitions::setShown(*m_copiedRow, false, copiedMotion());
    });
}

void DayReportView::refresh()
{
    std::string key;
    for (const ZezuzozTask& task : m_state.taskSource().tasks())
        key += task.id + ":" + std::to_string(static_cast<int>(task.state)) + ",";
    if (key != m_feedKey) {
        const bool first = m_feedKey.empty();
        m_feedKey = std::move(key);
        if (!first)
            ask();
    }
    const bool isToday = m_day == today();
    m_date->setText(QString::fromStdString(DayReportRules::dateLine(m_day)));
    m_todayButton->setEnabled(!isToday);
    m_nextButton->setEnabled(!isToday);
    if (!m_state.factory().isSignedIn()) {
        m_message->setText(QStringLiteral("Sign in to see your day report."));
        m_body->setCurrentWidget(m_message);
        return;
    }
    const Wire::DayReport* report = shownReport();
    if (!report) {
        const bool live = factoryLive();
        m_message->setText(QStringLiteral("You're offline: the report shows once the factory is back."));
        m_body->setCurrentWidget(live ? m_loading : static_cast<QWidget*>(m_message));
        return;
    }
    showReport(*report);
}

void DayReportView::showReport(const Wire::DayReport& report)
{
    m_empty->setVisible(report.sections.empty());
    m_empty->setText(QString::fromStdString(DayReportRules::emptyText(m_day == today())));
    if (report.sections != m_shownSections) {
        while (QLayoutItem* item = m_sections->takeAt(0)) {
            if (QWidget* widget = item->widget()) {
                widget->hide();
                widget->deleteLater();
            }
            delete item;
        }
        for (const Wire::ReportSection& section : report.sections)
            m_sections->addWidget(sectionCard(m_state, section, m_report));
        m_shownSections = report.sections;
    }
    m_body->setCurrentWidget(m_report);
}

void DayReportView::demoPosted(const QString& name, const QVariant& object)
{
    if (name != QLatin1String(demo) || !isVisible() || object.typeId() != QMetaType::QString)
        return;
    const QString word = object.toString();
    const Wire::DayReport* report = shownReport();
    if (word == QLatin1String("markdown") && report)
        copy(report->markdown, QStringLiteral("Markdown"));
    else if (word == QLatin1String("slack") && report)
        copy(report->slack, QStringLiteral("Slack"));
    else if (word == QLatin1String("prev"))
        step(-1);
    else if (word == QLatin1String("today"))
        showToday();
}
