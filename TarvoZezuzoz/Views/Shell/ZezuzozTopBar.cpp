#include "ZezuzozTopBar.h"

#include <TarvoZezuzoz/Components/ChromeButton.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Shared/LineStopViews.h>
#include <TarvoZezuzoz/Views/Shared/ShellCommands.h>
#include <TarvoZezuzoz/Components/ClientFollow.h>
#include <TarvoZezuzoz/Views/Shared/ShellChanges.h>
#include "ShellTexts.h"

#include <TarvoZezuzoz/Components/AppearanceButton.h>
#include <TarvoZezuzoz/Components/ColorDot.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/Components/PopoverRoom.h>
#include <TarvoZezuzoz/Components/SegmentWell.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Assignment/SharePopover.h>

#include <QButtonGroup>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeySequence>

#include <algorithm>

using namespace SymbolLiterals;

namespace {

// Shows the popover centred under the button, moved along as far as it takes to stay inside the
// window. Placed once shown, when the size of its frame, which is what has to fit, is known.
void showUnder(QWidget& popover, const QWidget& button)
{
    popover.adjustSize();
    popover.show();
    const int width = popover.frameGeometry().width();
    QPoint below = button.mapToGlobal(QPoint(button.width() / 2 - width / 2, button.height() + 4));
    if (const QRect room = popoverRoom(popover, QRect(button.mapToGlobal(QPoint()), button.size())); !room.isEmpty())
        below.setX(std::clamp(below.x(), room.left(), std::max(room.left(), room.right() + 1 - width)));
    popover.move(below);
}

ChromeButton::Face fieldFace(std::optional<Symbol> symbol, QString label)
{
    ChromeButton::Face face;
    face.symbol = symbol;
    face.label = std::move(label);
    face.font = Theme::font(13);
    face.textColor = Theme::text;
    face.fill = Theme::fill;
    face.stroked = true;
    return face;
}

QWidget* row(QWidget* parent, int spacing, std::initializer_list<QWidget*> items)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items)
        layout->addWidget(item, 0, Qt::AlignVCenter);
    return holder;
}

} // namespace

ZezuzozTopBar::ZezuzozTopBar(ShellCommands& commands, AppearanceSetting& appearance, QWidget* parent)
    : QWidget(parent), m_commands(commands), m_state(commands.state()),
      m_refresh(followShellChanges(commands.state(), this, [this] { rebuild(); }))
{
    setObjectName(QStringLiteral("topbar"));
    setFixedHeight(barHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(this);
    m_row = new QHBoxLayout(bar);
    m_row->setContentsMargins(16, 0, 16, 0);
    m_row->setSpacing(8);
    column->addWidget(bar, 1);
    column->addWidget(new Hairline(false, this));

    ChromeButton::Face search = fieldFace("magnifyingglass"_symbol, QStringLiteral("Search"));
    search.textColor = Theme::textMuted;
    search.keyCap = QKeySequence(Qt::CTRL | Qt::Key_K).toString(QKeySequence::NativeText);
    search.rightPadding = 6;
    m_search = new ChromeButton(search, bar);
    m_search->setObjectName(QStringLiteral("topbar.search"));
    m_search->setToolTip(QStringLiteral("Jump to a task, goal or page (%1)").arg(search.keyCap));
    m_search->setAccessibleName(QStringLiteral("Command menu"));
    connect(m_search, &QAbstractButton::clicked, this, [this] { m_state.palette().togglePalette(); });

    m_share = new ChromeButton(fieldFace("person.badge.plus"_symbol, QStringLiteral("Share")), bar);
    m_share->setObjectName(QStringLiteral("topbar.share"));
    m_share->setAccessibleName(QStringLiteral("Share"));
    connect(m_share, &QAbstractButton::clicked, this, &ZezuzozTopBar::toggleShare);

    auto* appearanceButton = new AppearanceButton(appearance, bar);
    appearanceButton->setObjectName(QStringLiteral("topbar.appearance"));

    ChromeButton::Face panel;
    panel.symbol = "sidebar.right"_symbol;
    panel.symbolSize = 13;
    panel.square = 30;
    panel.textColor = Theme::textMuted;
    m_taskPanel = new ChromeButton(panel, bar);
    m_taskPanel->setObjectName(QStringLiteral("topbar.taskPanel"));
    m_taskPanel->setCheckable(true);
    m_taskPanel->setToolTip(QStringLiteral("Toggle task panel (%1)")
                                .arg(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I).toString(QKeySequence::NativeText)));
    m_taskPanel->setAccessibleName(QStringLiteral("Task panel"));
    connect(m_taskPanel, &QAbstractButton::clicked, this, [this] { m_state.toggleTaskPanel(); });

    m_stopLine = new ChromeButton(ChromeButton::Face{}, bar);
    m_stopLine->setObjectName(QStringLiteral("topbar.stopLine"));
    connect(m_stopLine, &QAbstractButton::clicked, this, [this] { m_state.sheets().setShowsStopTheLine(!m_state.sheets().showsStopTheLine()); });

    ChromeButton::Face newTask = fieldFace("plus"_symbol, QStringLiteral("New task"));
    newTask.symbolColor = Theme::accent;
    newTask.font = Theme::font(13, QFont::Medium);
    newTask.leftPadding = newTask.rightPadding = 12;
    m_newTask = new ChromeButton(newTask, bar);
    m_newTask->setObjectName(QStringLiteral("topbar.newTask"));
    m_newTask->setToolTip(QStringLiteral("New task (%1)").arg(QKeySequence(Qt::CTRL | Qt::Key_N).toString(QKeySequence::NativeText)));
    connect(m_newTask, &QAbstractButton::clicked, &commands, &ShellCommands::startCompose);

    m_row->addStretch(1);
    m_row->addWidget(m_search);
    m_row->addSpacing(6);
    m_row->addSpacing(4);
    m_row->addWidget(m_share);
    m_row->addSpacing(6);
    m_row->addWidget(appearanceButton);
    m_row->addWidget(m_taskPanel);
    m_row->addSpacing(4);
    m_row->addWidget(m_stopLine);
    m_row->addSpacing(4);
    m_row->addWidget(m_newTask);

    connect(&m_state.palette(), &CommandPalette::changed, m_refresh, &ClientFollow::schedule);
    rebuild();
}

ZezuzozTopBar::~ZezuzozTopBar()
{
    // Open popovers go with the bar; they no longer report their closing to it.
    for (QWidget* popover : {m_sharePopover, m_stopLinePopover})
        if (popover)
            disconnect(popover, nullptr, this, nullptr);
}

void ZezuzozTopBar::flush()
{
    m_refresh->flush();
}

void ZezuzozTopBar::rebuild()
{
    if (m_leading) {
        m_row->removeWidget(m_leading);
        delete m_leading;
    }
    m_leading = leadingContent();
    // A breadcrumb takes the bar's free room itself; other leading content leaves it to the gap
    // before the buttons.
    const bool takesRoom = m_leading->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding;
    m_row->insertWidget(0, m_leading, takesRoom ? 1 : 0, Qt::AlignVCenter);
    m_row->setStretch(1, takesRoom ? 0 : 1);
    m_leading->show();
    refreshButtons();
    refreshNewTask();
}

void ZezuzozTopBar::refreshNewTask()
{
    const bool resume = m_state.composer().hasUnsentDraft();
    ChromeButton::Face face = m_newTask->face();
    face.symbol = resume ? "pencil.line"_symbol : "plus"_symbol;
    face.label = resume ? QStringLiteral("Resume draft") : QStringLiteral("New task");
    face.dot = resume;
    m_newTask->setFace(face);
    const QString keys = QKeySequence(QKeySequence::New).toString(QKeySequence::NativeText);
    m_newTask->setToolTip(resume ? QStringLiteral("Resume your unsent draft (%1)").arg(keys) : QStringLiteral("New task (%1)").arg(keys));
}

void ZezuzozTopBar::refreshButtons()
{
    const bool wide = m_state.windowLayout().isWide();
    m_search->setVisible(wide);
    ChromeButton::Face share = m_share->face();
    share.label = wide ? QStringLiteral("Share") : QString();
    m_share->setFace(share);
    m_taskPanel->setVisible(m_state.navigation().taskOpening() == Navigation::TaskOpening::panel);
    ChromeButton::Face panel = m_taskPanel->face();
    const bool active = m_state.navigation().showInspector() && !m_state.navigation().focusedTask();
    panel.fill = active ? std::optional<ThemeColor>(Theme::fill) : std::nullopt;
    panel.textColor = active ? Theme::text : Theme::textMuted;
    m_taskPanel->setFace(panel);
    m_taskPanel->setChecked(active);
    const ZezuzozRecords& client = m_state.factory();
    const bool ready = client.isSignedIn() && !m_state.isLoadingZezuzoz();
    m_stopLine->setVisible(ready);
    if (ready)
        LineStopViews::dress(*m_stopLine, client.feed().mergeHolds(), wide);
    syncStopLinePopover();
}

void ZezuzozTopBar::syncStopLinePopover()
{
    const bool wanted = m_state.sheets().showsStopTheLine() && m_stopLine->isVisibleTo(this);
    if (!wanted) {
        if (m_stopLinePopover)
            m_stopLinePopover->close();
        return;
    }
    if (m_stopLinePopover)
        return;
    m_stopLinePopover = new StopTheLinePopover(m_state, this);
    connect(m_stopLinePopover, &QObject::destroyed, this, [this] {
        m_stopLinePopover = nullptr;
        m_state.sheets().setShowsStopTheLine(false);
    });
    HeadlessAnchor::follow(*m_stopLinePopover, *m_stopLine);
    showUnder(*m_stopLinePopover, *m_stopLine);
}

QWidget* ZezuzozTopBar::leadingContent()
{
    if (m_state.isLoadingZezuzoz()) {
        auto* nothing = new QWidget(this);
        nothing->setObjectName(QStringLiteral("topbar.empty"));
        return nothing;
    }
    if (m_state.composer().isComposing())
        return composeBreadcrumb();
    if (const auto& focused = m_state.navigation().focusedTask())
        return focusBreadcrumb(*focused);
    if (m_state.navigation().destination().kind() == Destination::Kind::goal)
        return layoutPicker();
    return pageTitle();
}

QWidget* ZezuzozTopBar::pageTitle()
{
    const ShellTexts::PageTitle title = ShellTexts::pageTitle(m_state.navigation().destination().kind());
    auto* label = new ThemedLabel(title.title, Theme::text, Theme::font(13, QFont::Medium), this);
    label->setObjectName(QStringLiteral("topbar.title"));
    QWidget* holder = row(this, 8, {new SymbolView(title.symbol, Theme::textMuted, 13, this), label});
    holder->layout()->setContentsMargins(4, 0, 0, 0);
    return holder;
}

QWidget* ZezuzozTopBar::layoutPicker()
{
    auto* picker = new SegmentWell(8, this);
    picker->setObjectName(QStringLiteral("topbar.layoutPicker"));
    auto* layout = new QHBoxLayout(picker);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto* group = new QButtonGroup(picker);
    for (const GoalLayout choice : allGoalLayouts) {
        const bool selected = choice == m_state.preferences().layout();
        const std::string_view raw = rawValue(choice);
        ChromeButton::Face face;
        face.label = QString::fromUtf8(raw.data(), qsizetype(raw.size()));
        face.font = Theme::font(12.5, selected ? QFont::Medium : QFont::Normal);
        face.textColor = selected ? Theme::text : Theme::textMuted;
        face.fill = selected ? std::optional<ThemeColor>(Theme::cardBG) : std::nullopt;
        face.leftPadding = face.rightPadding = 12;
        face.height = 26;
        face.cornerRadius = 6;
        auto* segment = new ChromeButton(face, picker);
        segment->setObjectName(QStringLiteral("layout.") + face.label);
        segment->setCheckable(true);
        segment->setChecked(selected);
        group->addButton(segment);
        layout->addWidget(segment);
        connect(segment, &QAbstractButton::clicked, this, [this, choice] { m_state.setGoalLayout(choice); });
    }
    return picker;
}

ChromeButton* ZezuzozTopBar::leaveButton(const char* name, Symbol symbol, double symbolSize, const QString& label)
{
    ChromeButton::Face face;
    face.symbol = symbol;
    face.symbolSize = symbolSize;
    face.label = label;
    face.font = Theme::font(13);
    face.textColor = Theme::text;
    face.fill = Theme::fill;
    face.leftPadding = face.rightPadding = 9;
    face.height = 28;
    face.spacing = 5;
    auto* button = new ChromeButton(face, this);
    button->setObjectName(QString::fromLatin1(name));
    // Escape reaches the lightbox or the palette first while one of them is in front.
    if (!m_state.lightbox() && !m_state.palette().showPalette())
        button->setShortcut(QKeySequence(Qt::Key_Escape));
    return button;
}

QWidget* ZezuzozTopBar::focusBreadcrumb(const std::string& id)
{
    ChromeButton* back = leaveButton("breadcrumb.back", "chevron.left"_symbol, 11, ShellTexts::backTitle(m_state.navigation().destination(), ZezuzozData::goal(m_state.liveData(), m_state.navigation().destination().payload()).name));
    back->setToolTip(QStringLiteral("Back (Esc)"));
    connect(back, &QAbstractButton::clicked, &m_commands, &ShellCommands::closeFocus);
    const ZezuzozTask* task = m_state.taskSource().task(id);
    auto* idLabel = new ThemedLabel(QString::fromStdString(id), Theme::textMuted, QFontDatabase::systemFont(QFontDatabase::FixedFont), this);
    QFont mono = idLabel->font();
    mono.setPixelSize(12);
    idLabel->setFont(mono);
    idLabel->setObjectName(QStringLiteral("breadcrumb.id"));
    auto* title = ThemedLabel::elided(task ? QString::fromStdString(task->title) : QString(), Theme::text,
                                      Theme::font(13, QFont::Medium), this, QStringLiteral("breadcrumb.title"));
    title->setMinimumWidth(40);
    // The title takes the room the bar has, up to its whole text, and is cut short only past that.
    title->setMaximumWidth(title->fontMetrics().horizontalAdvance(title->text()) + 2);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QWidget* crumb = row(this, 8, {back, new SymbolView("chevron.right"_symbol, Theme::textFaint, 9, this), idLabel, title});
    auto* crumbLayout = static_cast<QHBoxLayout*>(crumb->layout());
    crumbLayout->setStretchFactor(title, 1);
    crumbLayout->addStretch(0);
    crumb->setObjectName(QStringLiteral("breadcrumb"));
    crumb->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return crumb;
}

QWidget* ZezuzozTopBar::composeBreadcrumb()
{
    ChromeButton* cancel = leaveButton("breadcrumb.cancel", "xmark"_symbol, 10, QStringLiteral("Cancel"));
    connect(cancel, &QAbstractButton::clicked, &m_commands, &ShellCommands::cancelCompose);
    // A goal no goal list has comes back in the muted colour of a placeholder.
    const Goal goal = ZezuzozData::goal(m_state.liveData(), m_state.composer().draft().goal);
    auto* dot = new ColorDot(ThemeColor::of(goal.color), this);
    dot->setObjectName(QStringLiteral("breadcrumb.dot"));
    // In a narrow bar the words give way before the buttons beside them, each ending with an ellipsis
    // and whole in its tooltip.
    auto* name = ThemedLabel::elided(QString::fromStdString(goal.name), Theme::text, Theme::font(13, QFont::Medium), this,
                                     QStringLiteral("breadcrumb.goal"));
    auto* composing = ThemedLabel::elided(QStringLiteral("Composing in"), Theme::textMuted, Theme::font(13), this, QStringLiteral("breadcrumb.composing"));
    return row(this, 8, {cancel, composing, dot, name});
}

void ZezuzozTopBar::toggleShare()
{
    m_showShare = !m_showShare;
    if (!m_showShare) {
        if (m_sharePopover)
            m_sharePopover->close();
        return;
    }
    m_sharePopover = new SharePopover(m_state, this);
    m_sharePopover->setAttribute(Qt::WA_DeleteOnClose);
    Theme::followPalette(*m_sharePopover, *this);
    connect(m_sharePopover, &QObject::destroyed, this, [this] {
        m_showShare = false;
        m_sharePopover = nullptr;
    });
    HeadlessAnchor::follow(*m_sharePopover, *m_share);
    showUnder(*m_sharePopover, *m_share);
}
