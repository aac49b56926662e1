#include "LineStopViews.h"

#include "ShellCommands.h"

#include <TarvoZezuzoz/Components/ChromeButton.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/PullRequests/GitHubColor.h>
#include <TarvoZezuzoz/Models/Shell/LineStop.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/ShownAges.h>
#include <TarvoZezuzoz/State/StopLineChoice.h>

#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

using namespace SymbolLiterals;

namespace LineStopViews {

ThemeColor failed(double opacity)
{
    ThemeColor red = ThemeColor::of(GitHubColor::failed);
    red.light.alpha = opacity;
    red.dark.alpha = opacity;
    return red;
}

void dress(ChromeButton& button, const std::vector<Wire::MergeHold>& holds, bool wide)
{
    const bool stopped = !holds.empty();
    const QString label = stopped ? QString::fromStdString(LineStop::pillLabel(holds).value_or("Line stopped")) : QStringLiteral("Stop the line");
    ChromeButton::Face face = button.face();
    face.symbol = "hand.raised.fill"_symbol;
    face.symbolSize = 11;
    face.label = wide ? label : QString();
    face.font = Theme::font(13, QFont::Medium);
    const ThemeColor white{Rgba::white(1), Rgba::white(1)};
    face.textColor = stopped ? white : failed();
    face.fill = stopped ? failed() : failed(0.06);
    face.stroked = !stopped;
    face.strokeColor = failed(0.55);
    face.leftPadding = face.rightPadding = 12;
    button.setFace(face);
    button.setAccessibleName(label);
    button.setToolTip(stopped ? QStringLiteral("Merges are on hold: see or lift the holds")
                              : QStringLiteral("Stop the line: hold every merge into a repo, across all goals"));
}

QMessageBox* liftConfirmation(const Wire::MergeHold& hold, std::function<void()> lift, QWidget* parent)
{
    const QString title = QString::fromStdString(LineStop::liftTitle({hold.repo}));
    auto* box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("LiftConfirmation"));
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setInformativeText(QString::fromStdString(LineStop::liftMessage({hold})));
    QPushButton* liftButton = box->addButton(QStringLiteral("Lift hold"), QMessageBox::DestructiveRole);
    liftButton->setObjectName(QStringLiteral("lift.confirm"));
    QObject::connect(box, &QMessageBox::buttonClicked, box, [liftButton, lift = std::move(lift)](QAbstractButton* clicked) {
        if (clicked == liftButton)
            lift();
    });
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("lift.cancel"));
    box->setEscapeButton(cancel);
    box->setDefaultButton(cancel);
    return box;
}

} // namespace LineStopViews

namespace {

ChromeButton* bannerButton(const QString& title, const char* name, QWidget* parent)
{
    ChromeButton::Face face;
    face.label = title;
    face.font = Theme::font(12, QFont::DemiBold);
    face.textColor = ThemeColor{Rgba::white(1), Rgba::white(1)};
    face.fill = ThemeColor{Rgba::white(0.18), Rgba::white(0.18)};
    face.stroked = true;
    face.strokeColor = ThemeColor{Rgba::white(0.5), Rgba::white(0.5)};
    face.height = 22;
    face.cornerRadius = 5;
    auto* button = new ChromeButton(face, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

LineStoppedBanner::LineStoppedBanner(ShellCommands& commands, QWidget* parent)
    : QWidget(parent), m_state(commands.state()), m_ages(new ShownAges(
                                                      m_state.clock(), m_state.factory(), [this] { showHoldsAgain(); }, this))
{
    setObjectName(QStringLiteral("LineStoppedBanner"));
    setAccessibleName(QStringLiteral("Line stopped"));
    setFixedHeight(barHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(10);
    auto* hand = new QLabel(this);
    hand->setPixmap(Icons::pixmap("hand.raised.fill"_symbol, Qt::white, 12, devicePixelRatioF()));
    row->addWidget(hand);
    // One line: the bold lead stays whole, and what is held is cut at its end when the bar is narrow.
    const ThemeColor white{Rgba::white(1), Rgba::white(1)};
    auto* lead = new ThemedLabel(QStringLiteral("Line stopped: "), white, Theme::font(12.5, QFont::Bold), this);
    lead->setObjectName(QStringLiteral("lineStopped.lead"));
    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    line->addWidget(lead);
    m_text = ThemedLabel::elided(QString(), white, Theme::font(12.5), this, QStringLiteral("lineStopped.text"));
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(m_text, 1);
    row->addLayout(line, 1);
    row->addSpacing(8);
    m_lift = bannerButton(QStringLiteral("Lift"), "lineStopped.lift", this);
    connect(m_lift, &QAbstractButton::clicked, this, &LineStoppedBanner::confirmLift);
    m_show = bannerButton(QStringLiteral("Show"), "lineStopped.show", this);
    m_show->setToolTip(QStringLiteral("See every hold and lift them"));
    connect(m_show, &QAbstractButton::clicked, this, [this] { m_state.sheets().setShowsStopTheLine(true); });
    row->addWidget(m_lift);
    row->addWidget(m_show);
    hide();
}

void LineStoppedBanner::showHolds(const std::vector<Wire::MergeHold>& holds, bool ready)
{
    m_holds = holds;
    m_ready = ready;
    setVisible(ready && !holds.empty());
    if (holds.empty())
        return;
    QString words = QString::fromStdString(LineStop::bannerTitle(holds));
    if (holds.size() == 1) {
        words += QStringLiteral(": ");
        words += QString::fromStdString(LineStop::detail(holds.front(), m_ages->fresh().ago(holds.front().at)));
    }
    m_text->setText(words);
    m_text->setToolTip(words);
    m_lift->setVisible(holds.size() == 1);
    m_show->setVisible(holds.size() > 1);
    if (holds.size() == 1) {
        QString tip = QStringLiteral("Let merges into ");
        tip += QString::fromStdString(holds.front().repo);
        tip += QStringLiteral(" go again; the tasks waiting merge on their own");
        m_lift->setToolTip(tip);
    }
}

void LineStoppedBanner::showHoldsAgain()
{
    const std::vector<Wire::MergeHold> holds = m_holds;
    showHolds(holds, m_ready);
}

void LineStoppedBanner::confirmLift()
{
    if (m_holds.size() != 1)
        return;
    const std::string repo = m_holds.front().repo;
    QMessageBox* box = LineStopViews::liftConfirmation(m_holds.front(), [state = &m_state, repo] {
        state->sendAction(Wire::ClientMessageReposReleaseMerges{repo});
    }, window());
    box->open();
}

void LineStoppedBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), LineStopViews::failed().in(*this));
}

namespace {

} // namespace

StopTheLinePopover::StopTheLinePopover(AppState& state, QWidget* anchor)
    : QWidget(anchor, Qt::Popup), m_state(state)
{
    setObjectName(QStringLiteral("StopTheLinePopover"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    setFixedWidth(popoverWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    const ZezuzozRecords& factory = m_state.factory();
    const bool held = !factory.feed().mergeHolds().empty();
    if (held)
        addHolds(*column);
    auto* heading = new ThemedLabel(held ? QStringLiteral("Stop another repo") : QStringLiteral("Stop the line"), Theme::text,
                                    Theme::font(14, QFont::DemiBold), this);
    heading->setObjectName(QStringLiteral("stopLine.heading"));
    column->addWidget(heading);
    column->addWidget(ThemedLabel::wrapped(QStringLiteral("Nothing merges into it, on any goal, until someone lifts the hold: auto-merge "
                                                          "countdowns stop and Merge is refused. Tasks keep building and reviewing."),
                                           Theme::textMuted, Theme::font(12), this));
    if (m_state.sheets().stopLineChoices().empty()) {
        auto* none = ThemedLabel::wrapped(QStringLiteral("No repositories yet: goals pick theirs in Settings › Repositories."), Theme::textMuted,
                                          Theme::font(12), this);
        none->setObjectName(QStringLiteral("stopLine.noRepos"));
        column->addWidget(none);
        return;
    }
    addPicker(*column);
    connect(&m_state.sheets(), &Sheets::changed, this, &StopTheLinePopover::refresh);
    // A stop that went out part way reads each repository's result from the factory's holds.
    connect(&factory, &ZezuzozRecords::reposChanged, this, &StopTheLinePopover::refresh);
    refresh();
}

void StopTheLinePopover::addHolds(QLayout& column)
{
    column.addWidget(new ThemedLabel(QStringLiteral("Line stopped"), Theme::text, Theme::font(14, QFont::DemiBold), this));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    mono.setWeight(QFont::DemiBold);
    for (const Wire::MergeHold& hold : m_state.factory().feed().mergeHolds()) {
        auto* entry = new QWidget(this);
        entry->setObjectName(QStringLiteral("stopLine.hold"));
        auto* lines = new QVBoxLayout(entry);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(3);
        lines->addWidget(new ThemedLabel(QString::fromStdString(hold.repo), Theme::text, mono, entry));
        auto* row = new QHBoxLayout;
        auto* detail = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(12), entry);
        detail->setObjectName(QStringLiteral("stopLine.holdDetail"));
        m_holdLines.emplace_back(hold, detail);
        row->addWidget(detail, 1);
        auto* lift = new QPushButton(QStringLiteral("Lift"), entry);
        lift->setObjectName(QStringLiteral("stopLine.lift"));
        connect(lift, &QAbstractButton::clicked, this, [this, hold] {
            QMessageBox* box = LineStopViews::liftConfirmation(hold, [state = &m_state, repo = hold.repo] {
                state->sendAction(Wire::ClientMessageReposReleaseMerges{repo});
            }, parentWidget() ? parentWidget()->window() : nullptr);
            box->open();
        });
        row->addWidget(lift);
        lines->addLayout(row);
        column.addWidget(entry);
    }
    column.addWidget(new Hairline(false, this));
    m_ages = new ShownAges(
        m_state.clock(), m_state.factory(), [this] { showHoldAges(); }, this);
    showHoldAges();
}

void StopTheLinePopover::showHoldAges()
{
    const LiveAdapter::Ages& ages = m_ages->fresh();
    for (const auto& [hold, detail] : m_holdLines)
        detail->setText(QString::fromStdString(LineStop::detail(hold, ages.ago(hold.at))));
}

void StopTheLinePopover::addPicker(QLayout& column)
{
    auto* pickerRow = new QHBoxLayout;
    pickerRow->addWidget(new ThemedLabel(QStringLiteral("Repo"), Theme::text, Theme::font(13), this));
    m_picker = new QComboBox(this);
    m_picker->setObjectName(QStringLiteral("stopLine.repo"));
    for (const StopLineChoice& choice : m_state.sheets().stopLineChoices()) {
        if (choice.target.isAllGoalRepos())
            m_picker->insertSeparator(m_picker->count());
        m_picker->addItem(QString::fromStdString(choice.label), QString::fromStdString(choice.target.repo.value_or(std::string())));
    }
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        const QString repo = m_picker->itemData(index).toString();
        m_state.sheets().setStopLineTarget(repo.isEmpty() ? LineStop::Target::allGoalRepos() : LineStop::Target::ofRepo(repo.toStdString()));
    });
    pickerRow->addWidget(m_picker, 1);
    auto* pickerHolder = new QWidget(this);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerHolder->setLayout(pickerRow);
    column.addWidget(pickerHolder);

    m_reason = new QLineEdit(QString::fromStdString(m_state.sheets().stopLineReason()), this);
    m_reason->setObjectName(QStringLiteral("stopLine.reason"));
    m_reason->setPlaceholderText(QStringLiteral("Why? e.g. Incident #42: bad deploy, rolling back"));
    connect(m_reason, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.sheets().setStopLineReason(text.toStdString()); });
    connect(m_reason, &QLineEdit::returnPressed, this, [this] { m_state.sheets().stopTheLine(); });
    column.addWidget(m_reason);
    m_note = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(11), this);
    m_note->setObjectName(QStringLiteral("stopLine.note"));
    column.addWidget(m_note);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("stopLine.cancel"));
    connect(cancel, &QAbstractButton::clicked, this, [this] { m_state.sheets().setShowsStopTheLine(false); });
    buttons->addWidget(cancel);
    m_stop = new QPushButton(this);
    m_stop->setObjectName(QStringLiteral("stopLine.stop"));
    m_stop->setIcon(Icons::icon("hand.raised.fill"_symbol, Qt::white, 12));
    connect(m_stop, &QAbstractButton::clicked, this, [this] { m_state.sheets().stopTheLine(); });
    buttons->addWidget(m_stop);
    auto* buttonHolder = new QWidget(this);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttonHolder->setLayout(buttons);
    column.addWidget(buttonHolder);
}

void StopTheLinePopover::refresh()
{
    const std::optional<LineStop::Target> chosen = m_state.sheets().stopLineChosen();
    const LineStop::Target shown = chosen.value_or(LineStop::Target::allGoalRepos());
    const int at = m_picker->findData(QString::fromStdString(shown.repo.value_or(std::string())));
    if (at >= 0)
        m_picker->setCurrentIndex(at);
    if (m_reason->text().toStdString() != m_state.sheets().stopLineReason())
        m_reason->setText(QString::fromStdString(m_state.sheets().stopLineReason()));
    const std::vector<std::string> toHold = m_state.sheets().stopLineToHold();
    const std::optional<std::string> reason = LineStop::validReason(m_state.sheets().stopLineReason());
    const bool tooLong = !reason && !QString::fromStdString(m_state.sheets().stopLineReason()).trimmed().isEmpty();
    if (tooLong) {
        m_note->setText(QStringLiteral("Keep it to %1 characters.").arg(LineStop::reasonLimit));
        m_note->setColor(LineStopViews::failed());
    } else if (const std::optional<std::string> summary = m_state.sheets().stopLineSummary()) {
        m_note->setText(QString::fromStdString(*summary));
        m_note->setColor(LineStopViews::failed());
    } else {
        m_note->setText(toHold.empty() ? QStringLiteral("Already on hold.") : QString());
        m_note->setColor(Theme::textMuted);
    }
    m_note->setVisible(!m_note->text().isEmpty());
    m_stop->setText(QString::fromStdString(LineStop::stopButton(toHold.size())));
    Theme::setColors(*m_stop, {{QPalette::Button, LineStopViews::failed()}, {QPalette::ButtonText, {Rgba::white(1), Rgba::white(1)}}});
    m_stop->setEnabled(reason.has_value() && !toHold.empty());
}
