#include "PullRequestCard.h"

#include "AppleChecksRow.h"
#include "CheckRow.h"
#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Shared/GitHubMarks.h>

#include <TarvoZezuzoz/Components/CardFrame.h>
#include <TarvoZezuzoz/Components/Layout/FlowLayout.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/SymbolLink.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/PullRequests/CheckSummary.h>
#include <TarvoZezuzoz/Models/PullRequests/PullRequestRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/Views/Proofs/ProofLooks.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskInfoCardsSupport.h>

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <tuple>

using namespace SymbolLiterals;
using Bulk = PullRequestRules::BulkAction;

namespace {

// The card's small button: a symbol and a title on a raised, outlined tile.
class SmallButton final : public QAbstractButton {
public:
    SmallButton(const QString& title, Symbol icon, QWidget* parent) : QAbstractButton(parent), m_icon(icon)
    {
        setText(title);
        setFont(Theme::font(11.5, QFont::Medium));
        setFixedHeight(24);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override { return {9 + 10 + 4 + fontMetrics().horizontalAdvance(text()) + 9, 24}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF tile = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5);
        QPainterPath shadow;
        shadow.addRoundedRect(tile.translated(0, 1), 6, 6);
        painter.fillPath(shadow, QColor(0, 0, 0, 10));
        QPainterPath shape;
        shape.addRoundedRect(tile, 6, 6);
        painter.fillPath(shape, Theme::cardBG.in(*this));
        painter.setPen(QPen(Theme::stroke.in(*this), 1));
        painter.drawPath(shape);
        const QColor ink = Theme::text.in(*this);
        painter.drawPixmap(QPointF(9, (height() - 10) / 2.0 - 0.5), Icons::pixmap(m_icon, ink, 10, devicePixelRatioF()));
        painter.setPen(ink);
        painter.drawText(QRectF(23, 0, width() - 23, height() - 1), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    Symbol m_icon;
};

} // namespace

PullRequestCard::PullRequestCard(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID))
{
    setObjectName(QStringLiteral("PullRequestCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    m_parts.emplace(*column);
    TaskCardsSupport::followTask(m_state, m_taskID, this, [this] { m_refreshCall.schedule(); });
    refresh();
}

void PullRequestCard::refresh()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task || !task->pr)
        return m_parts->show({}, [](const std::string&) { return nullptr; });
    const ZezuzozTask& shown = *task;
    const PullRequest& pr = *task->pr;
    std::vector<std::string> keys{
        m_parts->versioned("header", std::make_tuple(pr.number, pr.state, pr.link, pr.branch, shown.title)),
        m_parts->versioned("branches", std::make_tuple(PullRequestRules::headBranch(shown, pr), PullRequestRules::baseBranch(pr))),
        "hairline"};
    if (pr.checks.empty()) {
        keys.push_back(m_parts->versioned("noChecks", std::make_tuple(PullRequestRules::noChecksNote(shown, pr),
                                                                     PullRequestRules::offersRecheckWithoutChecks(shown, pr), pr.isLocal())));
    } else {
        keys.push_back(m_parts->versioned("summary", std::make_tuple(pr.checks, pr.link)));
        keys.emplace_back("list");
        if (const auto bulk = PullRequestRules::bulkActions(shown, pr); !bulk.empty())
            keys.push_back(m_parts->versioned("bulk", bulk));
    }
    if (shown.appleChecks)
        keys.emplace_back("apple");
    m_parts->show(keys, [&](const std::string& key) -> QWidget* {
        if (key.starts_with("header#"))
            return header(shown, pr);
        if (key.starts_with("branches#"))
            return branches(shown, pr);
        if (key == "hairline")
            return new Hairline(false, this);
        if (key.starts_with("noChecks#"))
            return noChecks(shown, pr);
        if (key.starts_with("summary#"))
            return summary(pr);
        if (key == "list")
            return checkList();
        if (key.starts_with("bulk#"))
            return bulkRow(shown, pr);
        return new AppleChecksRow(*shown.appleChecks, this);
    });
    if (auto* apple = qobject_cast<AppleChecksRow*>(m_parts->part("apple")))
        apple->bind(*shown.appleChecks);
    if (!pr.checks.empty())
        showChecks(pr);
}

QWidget* PullRequestCard::header(const ZezuzozTask& task, const PullRequest& pr)
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("pullRequest.header"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    first->addWidget(new GitHubIcon(GitHubMark::logo, Theme::text, 16, box));
    auto* kind = ThemedLabel::line(pr.isLocal() ? tr("Branch") : tr("Pull request"), Theme::text, Theme::font(12, QFont::DemiBold), box);
    kind->setObjectName(QStringLiteral("pullRequest.kind"));
    first->addWidget(kind);
    first->addStretch(1);
    first->addSpacing(6);
    if (pr.isLocal()) {
        auto* local = new QWidget(box);
        local->setObjectName(QStringLiteral("pullRequest.local"));
        local->setToolTip(tr("A local repo: the branch is on its origin, with no pull request page"));
        QHBoxLayout* line = bareRow(local, 4);
        line->addWidget(new SymbolView("externaldrive"_symbol, Theme::textMuted, 11, local));
        line->addWidget(ThemedLabel::line(tr("Local branch"), Theme::textMuted, Theme::font(11, QFont::Medium), local));
        first->addWidget(local);
    } else if (const auto page = PullRequestRules::pullRequestPage(pr)) {
        auto* open = new OpenOnGitHubButton(*page, box);
        connect(open, &OpenOnGitHubButton::opened, this, [this](const QUrl& url) { m_state.operations().openInBrowser(url); });
        first->addWidget(open);
    }
    column->addLayout(first);
    auto* second = new QHBoxLayout;
    second->setSpacing(6);
    auto* number = ThemedLabel::line(QStringLiteral("#") + QString::number(pr.number), Theme::textMuted, Theme::monospacedFont(13.5, QFont::DemiBold), box);
    number->setObjectName(QStringLiteral("pullRequest.number"));
    second->addWidget(number);
    auto* title = ThemedLabel::elided(QString::fromStdString(task.title), Theme::text, Theme::font(13.5, QFont::DemiBold), box);
    title->setObjectName(QStringLiteral("pullRequest.title"));
    title->setToolTip(QString::fromStdString(task.title));
    second->addWidget(title, 1);
    column->addLayout(second);
    auto* chipLine = new QHBoxLayout;
    chipLine->addWidget(new PRStateChip(pr.state, PRStateChip::Style::large, box));
    chipLine->addStretch(1);
    column->addLayout(chipLine);
    return box;
}

QWidget* PullRequestCard::branches(const ZezuzozTask& task, const PullRequest& pr)
{
    const std::string head = PullRequestRules::headBranch(task, pr);
    const std::string base = PullRequestRules::baseBranch(pr);
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("pullRequest.branches"));
    box->setToolTip(tr("%1 into %2").arg(QString::fromStdString(head), QString::fromStdString(base)));
    QHBoxLayout* line = bareRow(box, 6);
    // Short of room, the head pill gives way first and the base keeps its whole name.
    line->addWidget(new BranchPill(m_state, head, tr("Head"), box));
    line->addWidget(new SymbolView("arrow.right"_symbol, Theme::textFaint, 9, box));
    auto* basePill = new BranchPill(m_state, base, tr("Base"), box);
    basePill->setMinimumWidth(basePill->sizeHint().width());
    line->addWidget(basePill);
    line->addStretch(1);
    return box;
}

QWidget* PullRequestCard::noChecks(const ZezuzozTask& task, const PullRequest& pr)
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("pullRequest.noChecks"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(new SymbolView(pr.isLocal() ? "checkmark.seal"_symbol : "circle.dashed"_symbol, Theme::textFaint, 12, box), 0, Qt::AlignTop);
    auto* note = ThemedLabel::wrapped(QString::fromStdString(PullRequestRules::noChecksNote(task, pr)), Theme::textMuted, Theme::font(11.5), box);
    note->setObjectName(QStringLiteral("pullRequest.note"));
    line->addWidget(note, 1);
    column->addLayout(line);
    if (PullRequestRules::offersRecheckWithoutChecks(task, pr)) {
        auto* recheck = new SmallButton(QStringLiteral("Recheck"), "arrow.triangle.2.circlepath"_symbol, box);
        recheck->setObjectName(QStringLiteral("pullRequest.recheck"));
        recheck->setToolTip(tr("Read the pull request and its checks from GitHub again"));
        connect(recheck, &QAbstractButton::clicked, this, [this] { m_state.operations().recheckGitHub(m_taskID); });
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(recheck);
        buttons->addStretch(1);
        column->addLayout(buttons);
    }
    return box;
}

QWidget* PullRequestCard::summary(const PullRequest& pr)
{
    const CheckSummary counted(pr.checks);
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("pullRequest.summary"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(new SymbolView(GitHubMarks::toneSymbol(counted.tone()), GitHubMarks::toneColor(counted.tone()), 12.5, box));
    auto* headline = ThemedLabel::line(QString::fromStdString(counted.headline()), Theme::text, Theme::font(12.5, QFont::DemiBold), box);
    headline->setObjectName(QStringLiteral("pullRequest.headline"));
    line->addWidget(headline);
    if (PullRequestRules::showsDetail(pr.checks)) {
        auto* detail = ThemedLabel::line(QString::fromStdString(counted.detail()), Theme::textMuted, Theme::font(11.5), box);
        detail->setObjectName(QStringLiteral("pullRequest.detail"));
        line->addWidget(detail);
    }
    line->addStretch(1);
    line->addSpacing(4);
    if (const auto page = PullRequestRules::checksPage(pr)) {
        auto* all = new SymbolLink(tr("All checks"), "arrow.up.right"_symbol,
                                   {Theme::font(11.5, QFont::Medium), 8.5, 3, Theme::textMuted}, box);
        all->setObjectName(QStringLiteral("pullRequest.allChecks"));
        all->setToolTip(tr("The pull request's Checks tab on GitHub"));
        connect(all, &QAbstractButton::clicked, this, [this, page = *page] { m_state.operations().openInBrowser(page); });
        line->addWidget(all);
    }
    column->addLayout(line);
    column->addWidget(new CheckProgressBar(counted, box));
    return box;
}

QWidget* PullRequestCard::checkList()
{
    m_list = new CardFrame(9, Theme::fillSubtle, Theme::stroke, this);
    m_list->setObjectName(QStringLiteral("pullRequest.checks"));
    auto* column = new QVBoxLayout(m_list);
    column->setContentsMargins(0, 3, 0, 3);
    column->setSpacing(0);
    m_rows.emplace(*column);
    return m_list;
}

void PullRequestCard::showChecks(const PullRequest& pr)
{
    std::vector<std::string> keys;
    for (std::size_t index = 0; index < pr.checks.size(); ++index)
        keys.push_back(m_rows->versioned("check:" + pr.checks[index].name, std::make_tuple(pr.checks[index], index == 0)));
    m_rows->show(keys, [&](const std::string& key) -> QWidget* {
        const std::size_t index = static_cast<std::size_t>(std::distance(keys.begin(), std::ranges::find(keys, key)));
        const CICheck& check = pr.checks[index];
        auto* box = new QWidget(m_list);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        if (index > 0) {
            auto* inset = new QHBoxLayout;
            inset->setContentsMargins(38, 0, 0, 0);
            inset->addWidget(new Hairline(false, box));
            column->addLayout(inset);
        }
        const std::string name = check.name;
        column->addWidget(new CheckRow(check, QString::fromStdString(PullRequestRules::statusText(check)), [this, name] { openLog(name); },
                                       [this, name](QMenu& menu) { fillCheckMenu(menu, name); }, box));
        return box;
    });
}

QWidget* PullRequestCard::bulkRow(const ZezuzozTask& task, const PullRequest& pr)
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("pullRequest.bulk"));
    // The actions close the card at its trailing edge; in the side column they wrap onto another line
    // rather than cut their titles.
    auto* line = new FlowLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->setTrailing(true);
    for (const Bulk action : PullRequestRules::bulkActions(task, pr)) {
        SmallButton* button = nullptr;
        switch (action) {
        case Bulk::rerunFailed:
            button = new SmallButton(QStringLiteral("Re-run failed"), "arrow.clockwise"_symbol, box);
            connect(button, &QAbstractButton::clicked, this, [this] { m_state.operations().rerunFailedChecks(m_taskID); });
            break;
        case Bulk::fixWithBuilder:
            button = new SmallButton(QStringLiteral("Fix with builder"), "wrench.and.screwdriver"_symbol, box);
            button->setToolTip(tr("Send it back to its builder with each failed check's step and log to fix"));
            connect(button, &QAbstractButton::clicked, this, [this] { m_state.operations().fixFailedChecks(m_taskID); });
            break;
        case Bulk::recheck:
            button = new SmallButton(QStringLiteral("Recheck"), "arrow.triangle.2.circlepath"_symbol, box);
            button->setToolTip(tr("Read the pull request and its checks from GitHub again"));
            connect(button, &QAbstractButton::clicked, this, [this] { m_state.operations().recheckGitHub(m_taskID); });
            break;
        }
        button->setObjectName(QStringLiteral("pullRequest.bulkButton"));
        line->addWidget(button);
    }
    return box;
}

void PullRequestCard::fillCheckMenu(QMenu& menu, const std::string& name)
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task || !task->pr)
        return;
    const auto check = std::ranges::find(task->pr->checks, name, &CICheck::name);
    if (check == task->pr->checks.end())
        return;
    const PullRequestRules::CheckActions actions = PullRequestRules::checkActions(*task, *task->pr, *check);
    const QColor ink = Theme::text.in(*this);
    QAction* log = menu.addAction(Icons::icon("text.alignleft"_symbol, ink, 14), tr("View Log…"), this, [this, name] { openLog(name); });
    log->setEnabled(actions.viewLog);
    QAction* rerun = menu.addAction(Icons::icon("arrow.clockwise"_symbol, ink, 14), tr("Re-run"), this,
                                    [this, name] { m_state.operations().rerunCheck(m_taskID, name); });
    rerun->setEnabled(actions.rerun);
    if (actions.fix)
        menu.addAction(Icons::icon("wrench.and.screwdriver"_symbol, ink, 14), tr("Fix with Builder"), this,
                       [this] { m_state.operations().fixFailedChecks(m_taskID); });
    menu.addSeparator();
    QAction* open = menu.addAction(Icons::icon("arrow.up.right.square"_symbol, ink, 14), tr("Open on GitHub"), this,
                                   [this, page = actions.page] {
                                       if (page)
                                           m_state.operations().openInBrowser(*page);
                                   });
    open->setEnabled(actions.page.has_value());
}

void PullRequestCard::openLog(const std::string& check)
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (task && task->pr && PullRequestRules::opensLog(*task->pr))
        m_state.operations().showCheckLog(m_taskID, check);
}
