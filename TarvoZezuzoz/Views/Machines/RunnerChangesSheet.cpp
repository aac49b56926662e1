#include <TarvoZezuzoz/Live/ZezuzozMachines.h>
#include <TarvoZezuzoz/Views/Machines/RunnerChangesSheet.h>

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Components/EqualDigitsLabel.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/HandOff.h>
#include <TarvoZezuzoz/Models/InlineMarkdown.h>
#include <TarvoZezuzoz/Models/Machines/RunnerChanges.h>
#include <TarvoZezuzoz/Models/Sessions/LiveSessionRules.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

using namespace SymbolLiterals;

namespace runnerchangessheetparts {

constexpr int columnWidth = 640;

const Wire::Machine* machineWithID(const ZezuzozRecords& factory, const std::string& id)
{
    const auto& machines = factory.feed().machines();
    const auto found = std::ranges::find(machines, id, &Wire::Machine::id);
    return found == machines.end() ? nullptr : &*found;
}

void clear(QLayout& layout)
{
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Out of the tree at once, so that nothing finds or draws the old parts.
            widget->setParent(nullptr);
            widget->deleteLater();
        } else if (QLayout* inner = item->layout())
            clear(*inner);
        delete item;
    }
}

// The inline Markdown of a block as rich text; links stay links only over http and https. Links
// carry their colour: a label's rich text takes its link colour once, when the text is set.
QString richText(const QString& source, const QColor& linkColor)
{
    const InlineText styled = InlineMarkdown::parse(source);
    QString html;
    for (const InlineRun& run : styled.runs()) {
        QString fragment = styled.text().mid(run.range.location, run.range.length).toHtmlEscaped();
        if (run.intents.testFlag(InlineIntent::code))
            fragment = QStringLiteral("<code>") + fragment + QStringLiteral("</code>");
        if (run.intents.testFlag(InlineIntent::emphasis))
            fragment = QStringLiteral("<i>") + fragment + QStringLiteral("</i>");
        if (run.intents.testFlag(InlineIntent::strong))
            fragment = QStringLiteral("<b>") + fragment + QStringLiteral("</b>");
        if (run.intents.testFlag(InlineIntent::strikethrough))
            fragment = QStringLiteral("<s>") + fragment + QStringLiteral("</s>");
        if (!run.link.isEmpty() && HandOff::isWebAddress(QUrl(run.link)))
            fragment = QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>")
                        .arg(run.link.toHtmlEscaped(), linkColor.name(), fragment);
        html += fragment;
    }
    return html;
}

// Versions, days and notes are there to be copied.
ThemedLabel* selectable(ThemedLabel* shown)
{
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return shown;
}

CapsuleBadge* badge(const QString& text, const QString& name, QWidget* parent)
{
    CapsuleStyle style;
    style.text = text;
    style.textSize = 11;
    style.textWeight = QFont::Medium;
    style.color = Theme::accent;
    style.padding = 7;
    // An outlined capsule, its text a point and a half from the outline above and below.
    style.height = QFontMetricsF(Theme::font(style.textSize, style.textWeight)).height() + 3;
    style.strokeOpacity = 0.55;
    auto* shown = new CapsuleBadge(style, parent);
    shown->setObjectName(name);
    return shown;
}

// Parts added to a widget already on screen show at once, not on the event loop's next turn.
void showLaidOut(QLayout& layout)
{
    for (int i = 0; i < layout.count(); ++i)
        if (QWidget* widget = layout.itemAt(i)->widget())
            widget->show();
}

} // namespace runnerchangessheetparts

RunnerChangesSheet::RunnerChangesSheet(AppState& state, std::string machineID, std::optional<std::string> since,
                                       OpenUrl openUrl, QWidget* parent)
    : QDialog(parent), m_state(state), m_machineID(std::move(machineID)), m_since(std::move(since)),
      m_openUrl(openUrl ? std::move(openUrl) : OpenUrl([&state](const QUrl& url) { state.operations().openInBrowser(url); }))
{
    setObjectName(QStringLiteral("RunnerChangesSheet"));
    setWindowTitle(QStringLiteral("What's New in the Runner"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(sheetWidth, sheetHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildHeader(*column);
    column->addWidget(new Hairline(false, this));
    m_content = new QWidget(this);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_content, 1);
    column->addWidget(new Hairline(false, this));
    m_footer = new QWidget(this);
    new QHBoxLayout(m_footer);
    column->addWidget(m_footer);
    connect(&state.factory(), &ZezuzozRecords::machinesChanged, this, &RunnerChangesSheet::scheduleRefresh);
    connect(&state.factory(), &ZezuzozRecords::versionsChanged, this, &RunnerChangesSheet::scheduleRefresh);
    connect(&state.factory(), &ZezuzozRecords::meChanged, this, &RunnerChangesSheet::scheduleRefresh);
    connect(&state.script(), &ScriptPlayer::posted, this, &RunnerChangesSheet::answerDemo);
    refresh();
}

std::optional<std::string> RunnerChangesSheet::since(const Wire::Machine& machine, const std::optional<std::string>& latest)
{
    const auto phase = ZezuzozMachines::updatePhase(machine, latest);
    if (phase.kind == ZezuzozMachines::RunnerUpdatePhase::Kind::updated && phase.from)
        return phase.from;
    return machine.version;
}

std::vector<Wire::RunnerRelease> RunnerChangesSheet::listed(const std::vector<Wire::RunnerRelease>& feed,
                                                            const std::optional<std::string>& since,
                                                            const std::optional<std::string>& latest,
                                                            const std::optional<std::string>& running, bool showAll)
{
    if (showAll)
        return ZezuzozMachines::releases(feed, std::nullopt, std::nullopt);
    return RunnerChanges::closedWithRunning(ZezuzozMachines::releases(feed, since, latest), feed, running);
}

void RunnerChangesSheet::setShowAll(bool showAll)
{
    if (m_showAll == showAll)
        return;
    m_showAll = showAll;
    scheduleRefresh();
}

void RunnerChangesSheet::scheduleRefresh()
{
    m_refreshCall.schedule();
}

void RunnerChangesSheet::buildHeader(QVBoxLayout& column)
{
    using namespace runnerchangessheetparts;
    auto* header = new QWidget(this);
    auto* lines = new QVBoxLayout(header);
    lines->setContentsMargins(20, 14, 20, 14);
    lines->setSpacing(2);
    lines->addWidget(selectable(ThemedLabel::line(QStringLiteral("What's New in the Runner"), Theme::text,
        Theme::font(15, QFont::DemiBold), header, QStringLiteral("runnerChanges.title"))));
    // Versions set in digits of one width line up as the line changes from one to the next.
    m_versionLine = new EqualDigitsLabel(Theme::textMuted, Theme::font(12), header);
    m_versionLine->setObjectName(QStringLiteral("runnerChanges.versionLine"));
    lines->addWidget(m_versionLine);
    column.addWidget(header);
}

void RunnerChangesSheet::refresh()
{
    const Wire::Machine* machine = runnerchangessheetparts::machineWithID(m_state.factory(), m_machineID);
    if (!machine) {
        runnerchangessheetparts::clear(*m_contentLayout);
        runnerchangessheetparts::clear(*m_footer->layout());
        m_versionLine->hide();
        return;
    }
    const ZezuzozRecords& factory = m_state.factory();
    const auto phase = ZezuzozMachines::updatePhase(*machine, factory.feed().runnerLatest());
    const auto target = phase.kind == ZezuzozMachines::RunnerUpdatePhase::Kind::updated ? phase.version
                                                                                       : factory.feed().runnerLatest();
    const auto line = RunnerChanges::versionLine(m_since, target);
    m_versionLine->setText(line.value_or(QString()));
    m_versionLine->setVisible(line.has_value());
    buildContent(*machine);
    buildFooter(*machine);
    runnerchangessheetparts::showLaidOut(*m_contentLayout);
    runnerchangessheetparts::showLaidOut(*m_footer->layout());
}

void RunnerChangesSheet::buildContent(const Wire::Machine& machine)
{
    using namespace runnerchangessheetparts;
    clear(*m_contentLayout);
    const ZezuzozRecords& factory = m_state.factory();
    const auto& feed = factory.runnerReleases();
    if (feed.empty()) {
        auto* empty = new EmptyStateView({QStringLiteral("No release notes"), "doc.text"_symbol,
                                          QStringLiteral("This factory's release feed has no runner changelog yet."),
                                          std::nullopt, std::nullopt},
                                         m_content);
        empty->setObjectName(QStringLiteral("runnerChanges.empty"));
        m_contentLayout->addWidget(empty, 1);
        return;
    }
    const auto releases = listed(feed, m_since, factory.feed().runnerLatest(), machine.version, m_showAll);

    auto* scroll = new QScrollArea(m_content);
    scroll->setObjectName(QStringLiteral("runnerChanges.scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget(scroll);
    auto* centred = new QHBoxLayout(page);
    centred->setContentsMargins(0, 0, 0, 0);
    auto* columnWidget = new QWidget(page);
    columnWidget->setMaximumWidth(columnWidth);
    auto* column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(28, 22, 28, 28);
    column->setSpacing(0);
    centred->addWidget(columnWidget, 1);

    addRangeHeader(*column, releases, machine, releases.size() < feed.size());
    for (const auto& release : releases) {
        column->addWidget(new Hairline(false, columnWidget));
        column->addSpacing(18);
        column->addWidget(releaseSection(release, machine, columnWidget));
        column->addSpacing(18);
    }
    column->addStretch(1);
    scroll->setWidget(page);
    m_contentLayout->addWidget(scroll, 1);
}

void RunnerChangesSheet::addRangeHeader(QVBoxLayout& column, const std::vector<Wire::RunnerRelease>& releases,
                                        const Wire::Machine& machine, bool feedHoldsMore)
{
    using namespace runnerchangessheetparts;
    QWidget* parent = column.parentWidget();
    const auto range = RunnerChanges::rangeTitle(releases, m_since, machine.name, m_showAll);
    column.addWidget(selectable(ThemedLabel::line(
        range.title, Theme::text, Theme::font(20, QFont::DemiBold), parent, QStringLiteral("runnerChanges.rangeTitle"))));
    if (range.secondLine) {
        column.addSpacing(4);
        column.addWidget(selectable(ThemedLabel::line(
            *range.secondLine, Theme::textMuted, Theme::font(13), parent, QStringLiteral("runnerChanges.rangeLine"))));
    }
    if (m_showAll || feedHoldsMore) {
        column.addSpacing(8);
        auto* toggle =
            new TextButton(m_showAll ? QStringLiteral("Show fewer") : QStringLiteral("Show all releases"), parent);
        toggle->setObjectName(QStringLiteral("runnerChanges.showAll"));
        toggle->setFont(Theme::font(13));
        connect(toggle, &QAbstractButton::clicked, this, [this] { setShowAll(!m_showAll); });
        column.addWidget(toggle, 0, Qt::AlignLeft);
    }
    column.addSpacing(18);
}

QWidget* RunnerChangesSheet::releaseSection(const Wire::RunnerRelease& release, const Wire::Machine& machine,
                                            QWidget* parent)
{
    using namespace runnerchangessheetparts;
    const auto& latest = m_state.factory().feed().runnerLatest();
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("runnerChanges.release.") + QString::fromStdString(release.version));
    auto* lines = new QVBoxLayout(section);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(8);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    // The version in digits of one width, and still there to be copied.
    const QFont versionFont = Theme::font(15, QFont::DemiBold);
    ThemedLabel* version
        = selectable(ThemedLabel::line(EqualDigitsLabel::richText(versionFont, QString::fromStdString(release.version)),
            Theme::text, versionFont, section, QStringLiteral("runnerChanges.version")));
    version->setTextFormat(Qt::RichText);
    heading->addWidget(version);
    if (latest && *latest == release.version)
        heading->addWidget(badge(QStringLiteral("Latest"), QStringLiteral("runnerChanges.latest"), section));
    if (machine.version && *machine.version == release.version)
        heading->addWidget(badge(QStringLiteral("Running here"), QStringLiteral("runnerChanges.runningHere"), section));
    heading->addStretch(1);
    if (const auto day = RunnerChanges::publishedDay(release.publishedAt))
        heading->addWidget(selectable(ThemedLabel::line(
            RunnerChanges::dayText(*day), Theme::textMuted, Theme::font(12), section, QStringLiteral("runnerChanges.day"))));
    lines->addLayout(heading);
    if (!RunnerChanges::hasNotes(release.notes)) {
        lines->addWidget(selectable(ThemedLabel::line(QStringLiteral("No notes for this release."), Theme::textFaint,
            Theme::font(13), section, QStringLiteral("runnerChanges.noNotes"))));
        return section;
    }
    for (const RunnerChanges::NoteBlock& block : RunnerChanges::blocks(QString::fromStdString(*release.notes)))
        lines->addWidget(blockLabel(block, section));
    return section;
}

QLabel* RunnerChangesSheet::blockLabel(const RunnerChanges::NoteBlock& block, QWidget* parent)
{
    using namespace runnerchangessheetparts;
    using Kind = RunnerChanges::NoteBlock::Kind;
    QString text = richText(block.text, Theme::accent.in(*this));
    if (block.kind == Kind::bullet)
        text = QStringLiteral("<span style=\"color:%1\">•</span>&nbsp;&nbsp;").arg(Theme::textMuted.in(*this).name()) + text;
    const bool isHeading = block.kind == Kind::heading;
    auto* shown = ThemedLabel::wrapped(text, Theme::text, Theme::font(isHeading ? 13.5 : 13, isHeading ? QFont::DemiBold : QFont::Normal),
        parent, QStringLiteral("runnerChanges.block"));
    shown->setTextFormat(Qt::RichText);
    shown->setTextInteractionFlags(Qt::TextBrowserInteraction);
    shown->setOpenExternalLinks(false);
    if (block.kind == Kind::bullet)
        shown->setContentsMargins(4, 0, 0, 0);
    if (isHeading)
        shown->setContentsMargins(0, 4, 0, 0);
    connect(shown, &QLabel::linkActivated, this, &RunnerChangesSheet::follow);
    return shown;
}

void RunnerChangesSheet::buildFooter(const Wire::Machine& machine)
{
    using namespace runnerchangessheetparts;
    auto& line = *static_cast<QHBoxLayout*>(m_footer->layout());
    clear(line);
    line.setContentsMargins(20, 12, 20, 12);
    line.setSpacing(8);
    line.addStretch(1);
    auto* later = new SecondaryButton(QStringLiteral("Later"), m_footer);
    later->setObjectName(QStringLiteral("runnerChanges.later"));
    connect(later, &QAbstractButton::clicked, this, &QDialog::reject);
    line.addWidget(later);
    const ZezuzozRecords& factory = m_state.factory();
    const auto phase = ZezuzozMachines::updatePhase(machine, factory.feed().runnerLatest());
    const bool canUpdate = LiveSessionRules::canShare(factory.signedInMember(), &machine);
    if (phase.kind != ZezuzozMachines::RunnerUpdatePhase::Kind::outdated || !machine.online || !canUpdate)
        return;
    auto* update = new PrimaryButton(QStringLiteral("Update"), std::nullopt, m_footer);
    update->setObjectName(QStringLiteral("runnerChanges.update"));
    update->setToolTip(QStringLiteral("Download, verify and restart into the latest runner. Sessions in tmux keep running."));
    connect(update, &QAbstractButton::clicked, this, [this] {
        ZezuzozRecords& factory = m_state.factory();
        if (const Wire::Machine* current = machineWithID(factory, m_machineID))
            factory.machines().updateRunner(*current);
        accept();
    });
    line.addWidget(update);
    // Return takes the update, as the default button of a sheet would; Escape is the dialog's own reject.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), update), &QShortcut::activated, update, &QAbstractButton::click);
}

void RunnerChangesSheet::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The notes' links are drawn in the scheme's accent, written into their text.
    if (event->type() == QEvent::PaletteChange && m_contentLayout)
        refresh();
}

void RunnerChangesSheet::follow(const QString& link)
{
    const QUrl address(link);
    if (HandOff::isWebAddress(address))
        m_openUrl(address);
}

void RunnerChangesSheet::answerDemo(const QString& name, const QVariant& object, const QVariantMap& details)
{
    if (name != QLatin1String(demoOpen) || object.toString() != QString::fromStdString(m_machineID))
        return;
    const QVariant all = details.value(QStringLiteral("all"));
    if (all.typeId() == QMetaType::Bool && all.toBool())
        setShowAll(true);
}

RunnerChangesPresenter::RunnerChangesPresenter(AppState& state, std::string machineID, QWidget* host,
                                               RunnerChangesSheet::OpenUrl openUrl)
    : QObject(host), m_state(state), m_machineID(std::move(machineID)), m_host(host), m_openUrl(std::move(openUrl))
{
    connect(&state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object) {
        if (name == QLatin1String(RunnerChangesSheet::demoOpen) && object.typeId() == QMetaType::QString &&
            object.toString() == QString::fromStdString(m_machineID))
            open();
    });
}

void RunnerChangesPresenter::open()
{
    if (m_sheet)
        return;
    const ZezuzozRecords& factory = m_state.factory();
    const Wire::Machine* machine = runnerchangessheetparts::machineWithID(factory, m_machineID);
    if (!machine)
        return;
    m_sheet = new RunnerChangesSheet(m_state, m_machineID, RunnerChangesSheet::since(*machine, factory.feed().runnerLatest()),
                                     m_openUrl, m_host);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->open();
    emit opened(m_sheet);
}
