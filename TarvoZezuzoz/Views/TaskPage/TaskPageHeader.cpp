#include "TaskPageHeader.h"

#include "TaskFocusView.h"

#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Components/ColorDot.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

QFont headerMonospaced(double pixelSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(qRound(pixelSize));
    return font;
}

QHBoxLayout* headerRow(QWidget* box, int spacing)
{
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(spacing);
    return line;
}

ThemedLabel* headerDot(QWidget* parent)
{
    return new ThemedLabel(QStringLiteral("·"), Theme::textFaint, Theme::font(12), parent);
}

} // namespace

TaskPageHeaderButton::TaskPageHeaderButton(const QString& title, Symbol icon, QWidget* parent) : QAbstractButton(parent)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    auto* line = headerRow(this, 5);
    line->setContentsMargins(sideInset, 0, sideInset, 0);
    auto* symbol = new SymbolView(icon, Theme::text, 10.5, this);
    auto* label = new ThemedLabel(title, Theme::text, Theme::font(12), this);
    for (QWidget* part : {static_cast<QWidget*>(symbol), static_cast<QWidget*>(label)}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(part, 0, Qt::AlignVCenter);
    }
    setFixedHeight(height);
}

QSize TaskPageHeaderButton::sizeHint() const
{
    return {layout()->sizeHint().width(), height};
}

void TaskPageHeaderButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(pill, Theme::fill.in(*this));
    painter.setPen(QPen(Theme::stroke.in(*this), 1));
    painter.drawPath(pill);
}

TaskPageHeader::TaskPageHeader(TaskFocusView& page, QWidget* parent) : QWidget(parent), m_page(page), m_stack(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("taskPage.header"));
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(12);
    refresh();
}

bool TaskPageHeader::showsOpenBranch(const ZezuzozTask& task, bool signedIn)
{
    return !signedIn || task.gitBranch.has_value();
}

void TaskPageHeader::clear()
{
    while (QLayoutItem* item = m_stack->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void TaskPageHeader::refresh()
{
    clear();
    const ZezuzozTask* task = m_page.task();
    if (!task)
        return;
    m_stack->addWidget(identityRow(*task));
    m_stack->addWidget(titleLabel(*task));
    m_stack->addWidget(ownershipRow(*task));
}

QWidget* TaskPageHeader::identityRow(const ZezuzozTask& task)
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("taskPage.identity"));
    auto* line = headerRow(box, 8);
    auto* id = new ThemedLabel(QString::fromStdString(task.id), Theme::textMuted, headerMonospaced(12.5), box);
    id->setObjectName(QStringLiteral("taskPage.id"));
    id->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(id);
    if (task.hand)
        line->addWidget(new NeedsHandBadge(box));
    else if (task.needsYou)
        line->addWidget(new NeedsYouBadge(box));
    line->addStretch(1);
    AppState& state = m_page.state();
    const std::string id_ = task.id;
    if (showsOpenBranch(task, m_page.signedIn())) {
        auto* branch = new TaskPageHeaderButton(tr("Open branch"), "arrow.triangle.branch"_symbol, box);
        branch->setObjectName(QStringLiteral("taskPage.openBranch"));
        connect(branch, &QAbstractButton::clicked, &state, [&state, id_] { state.openBranch(id_); });
        line->addWidget(branch);
    }
    auto* link = new TaskPageHeaderButton(tr("Copy link"), "link"_symbol, box);
    link->setObjectName(QStringLiteral("taskPage.copyLink"));
    connect(link, &QAbstractButton::clicked, &state, [&state, id_] { state.copyLink(id_); });
    line->addWidget(link);
    return box;
}

QWidget* TaskPageHeader::titleLabel(const ZezuzozTask& task)
{
    auto* title = new ThemedLabel(QString::fromStdString(task.title), Theme::text, Theme::font(28, QFont::DemiBold), this);
    title->setObjectName(QStringLiteral("taskPage.title"));
    title->setWordWrap(true);
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return title;
}

QWidget* TaskPageHeader::ownershipRow(const ZezuzozTask& task)
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("taskPage.ownership"));
    auto* line = headerRow(box, 10);
    const Goal goal = ZezuzozData::goal(m_page.state().liveData(), task.goalID);
    const bool goalKnown = goal.name == task.goalName;
    auto* goalBox = new QWidget(box);
    auto* goalLine = headerRow(goalBox, 5);
    goalLine->addWidget(new ColorDot(goalKnown ? ThemeColor::of(goal.color) : Theme::textMuted, goalBox), 0, Qt::AlignVCenter);
    auto* goalName = new ThemedLabel(QString::fromStdString(task.goalName), Theme::textMuted, Theme::font(12), goalBox);
    goalName->setObjectName(QStringLiteral("taskPage.goal"));
    goalLine->addWidget(goalName);
    line->addWidget(goalBox);
    line->addWidget(headerDot(box));
    auto* updated = new ThemedLabel(QString::fromStdString(TaskPageLayout::updatedText(task.updated)), Theme::textMuted, Theme::font(12), box);
    updated->setObjectName(QStringLiteral("taskPage.updated"));
    line->addWidget(updated);
    line->addStretch(1);
    return box;
}
