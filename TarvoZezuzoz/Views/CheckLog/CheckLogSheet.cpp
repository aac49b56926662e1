#include "CheckLogSheet.h"

#include "CheckLogTexts.h"
#include "CheckLogView.h"

#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

QPushButton* button(const QString& title, const QString& name, QWidget* parent)
{
    auto* made = new QPushButton(title, parent);
    made->setObjectName(name);
    made->setAutoDefault(false);
    return made;
}

} // namespace

CheckLogSheet::CheckLogSheet(AppState& state, CheckLogRequest request, std::function<void(const QUrl&)> openUrl, QWidget* parent)
    : QDialog(parent), m_state(state), m_request(std::move(request)), m_openUrl(std::move(openUrl))
{
    setObjectName(QStringLiteral("CheckLogSheet"));
    setWindowTitle(QString::fromStdString(m_request.check));
    setWindowModality(Qt::WindowModal);
    setFixedSize(fixedSize);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(new Hairline(false, this));
    m_body = new QVBoxLayout;
    column->addLayout(m_body, 1);
    column->addWidget(new Hairline(false, this));
    column->addWidget(makeFooter());
    connect(&m_state.operations(), &TaskOperations::checkLogsChanged, this, &CheckLogSheet::refresh);
    connect(&m_state.taskSource(), &TaskSource::tasksChanged, this, &CheckLogSheet::refresh);
    refresh();
}

QWidget* CheckLogSheet::makeHeader()
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("CheckLogHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(18, 14, 18, 14);
    row->setSpacing(10);
    m_icon = new QLabel(header);
    m_icon->setObjectName(QStringLiteral("CheckLogStatusIcon"));
    m_icon->setFixedWidth(16);
    row->addWidget(m_icon);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = new ThemedLabel(QString::fromStdString(m_request.check), Theme::text, Theme::font(15, QFont::DemiBold), header);
    title->setObjectName(QStringLiteral("CheckLogTitle"));
    titles->addWidget(title);
    m_subtitle = new ThemedLabel(QString(), Theme::textMuted, Theme::font(11.5), header);
    m_subtitle->setObjectName(QStringLiteral("CheckLogSubtitle"));
    titles->addWidget(m_subtitle);
    row->addLayout(titles);
    row->addStretch(1);
    return header;
}

QWidget* CheckLogSheet::makeFooter()
{
    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("CheckLogFooter"));
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    m_copy = button(QStringLiteral("Copy"), QStringLiteral("checkLog.copy"), footer);
    connect(m_copy, &QPushButton::clicked, this, &CheckLogSheet::copyLog);
    m_rerun = button(QStringLiteral("Re-run"), QStringLiteral("checkLog.rerun"), footer);
    connect(m_rerun, &QPushButton::clicked, this, &CheckLogSheet::rerun);
    m_openPage = button(QStringLiteral("Open on GitHub"), QStringLiteral("checkLog.openPage"), footer);
    m_openPage->setFlat(true);
    connect(m_openPage, &QPushButton::clicked, this, &CheckLogSheet::openPage);
    m_reload = button(QStringLiteral("Reload"), QStringLiteral("checkLog.reload"), footer);
    connect(m_reload, &QPushButton::clicked, this, [this] { m_state.operations().loadCheckLog(m_request); });
    m_done = button(QStringLiteral("Done"), QStringLiteral("checkLog.done"), footer);
    m_done->setDefault(true);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    for (QPushButton* each : {m_copy, m_rerun, m_openPage})
        row->addWidget(each);
    row->addStretch(1);
    row->addWidget(m_reload);
    row->addWidget(m_done);
    return footer;
}

const ZezuzozTask* CheckLogSheet::task() const
{
    return m_state.taskSource().task(m_request.taskID);
}

const CICheck* CheckLogSheet::check() const
{
    return CheckLogTexts::resolvedCheck(task(), m_request.check);
}

std::optional<QUrl> CheckLogSheet::page() const
{
    const CICheck* found = check();
    return found ? CheckLogTexts::checkPage(*task()->pr, *found) : std::nullopt;
}

CheckLogView* CheckLogSheet::logView() const
{
    return qobject_cast<CheckLogView*>(m_content);
}

void CheckLogSheet::refresh()
{
    const ZezuzozTask* shownTask = task();
    const CICheck* shownCheck = check();
    m_icon->setPixmap(Icons::pixmap(CheckLogTexts::statusIcon(shownCheck), CheckLogTexts::statusColor(shownCheck).in(*this), 16,
                                    devicePixelRatioF()));
    m_subtitle->setText(CheckLogTexts::subtitle(m_request.taskID, shownTask, shownCheck));
    const CheckLogLoad load = m_state.operations().checkLog(m_request);
    const bool loading = std::holds_alternative<CheckLogLoading>(load);
    m_copy->setVisible(std::holds_alternative<CheckLog>(load));
    m_rerun->setVisible(shownCheck != nullptr);
    m_rerun->setEnabled(shownCheck && CheckLogTexts::canRerun(*shownCheck, *shownTask->pr));
    m_openPage->setVisible(page().has_value());
    m_reload->setEnabled(!loading);
    const QColor ink = Theme::text.in(*this);
    m_copy->setIcon(Icons::icon("doc.on.doc"_symbol, ink, 14));
    m_rerun->setIcon(Icons::icon("arrow.clockwise"_symbol, ink, 14));
    m_openPage->setIcon(Icons::icon("arrow.up.right"_symbol, ink, 14));
    if (m_shown != load)
        showLoad(load);
}

void CheckLogSheet::showLoad(const CheckLogLoad& load)
{
    m_shown = load;
    delete m_content;
    if (const auto* log = std::get_if<CheckLog>(&load))
        m_content = new CheckLogView(*log, this);
    else if (const auto* failure = std::get_if<CheckLogFailed>(&load))
        m_content = makeFailed(*failure);
    else
        m_content = makeLoading();
    m_body->addWidget(m_content);
}

QWidget* CheckLogSheet::makeLoading()
{
    auto* loading = new QWidget(this);
    loading->setObjectName(QStringLiteral("CheckLogLoading"));
    auto* column = new QVBoxLayout(loading);
    column->setSpacing(10);
    column->addStretch(1);
    auto* progress = new QProgressBar(loading);
    progress->setObjectName(QStringLiteral("CheckLogProgress"));
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(120, 6);
    column->addWidget(progress, 0, Qt::AlignHCenter);
    auto* label = new ThemedLabel(QStringLiteral("Reading the log from GitHub…"), Theme::textMuted, Theme::font(12), loading);
    column->addWidget(label, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return loading;
}

QWidget* CheckLogSheet::makeFailed(const CheckLogFailed& failure)
{
    std::optional<EmptyState::Action> open;
    if (page())
        open = EmptyState::Action{QStringLiteral("Open on GitHub"), std::nullopt, [this] { openPage(); }};
    auto* failed = new EmptyStateView(
        EmptyState{QStringLiteral("No log here"), "doc.text"_symbol, QString::fromStdString(failure.message), std::move(open), std::nullopt}, this);
    failed->setObjectName(QStringLiteral("CheckLogFailed"));
    return failed;
}

void CheckLogSheet::copyLog()
{
    const CheckLogLoad load = m_state.operations().checkLog(m_request);
    const auto* log = std::get_if<CheckLog>(&load);
    if (!log)
        return;
    QGuiApplication::clipboard()->setText(QString::fromStdString(log->text));
    m_state.showToast(CheckLogTexts::copiedToast(m_request.check).toStdString(), "doc.on.doc", Palette::accent);
}

void CheckLogSheet::rerun()
{
    const ZezuzozTask* found = task();
    if (!found || !check())
        return;
    m_state.operations().rerunCheck(found->id, m_request.check);
    accept();
}

void CheckLogSheet::openPage()
{
    if (const auto address = page(); address && m_openUrl)
        m_openUrl(*address);
}

void CheckLogSheet::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::cardBG.in(*this));
    QDialog::paintEvent(event);
}

void CheckLogSheet::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_icon)
        refresh();
}
