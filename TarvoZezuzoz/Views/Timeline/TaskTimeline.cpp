#include "TaskTimeline.h"

#include "ReplyBox.h"
#include "TimelineDelegate.h"

#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Inspector/InspectorRules.h>
#include <TarvoZezuzoz/Models/Memory/MemoryCardRules.h>
#include <TarvoZezuzoz/Models/TaskParts/TaskComposerRules.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/HoverCards/TaskRefHover.h>

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using TimelineEntries::Filter;

// One filter of the header: a capsule that is filled while its filter is the one shown.
class FilterChip final : public QAbstractButton {
public:
    FilterChip(const QString& label, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(label);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override
    {
        return {int(std::ceil(QFontMetricsF(Theme::font(11.5, QFont::Medium)).horizontalAdvance(text()))) + 16, 22};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isChecked()) {
            QPainterPath capsule;
            capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
            painter.fillPath(capsule, Theme::fillSelected.in(*this));
        }
        painter.setFont(Theme::font(11.5, isChecked() ? QFont::Medium : QFont::Normal));
        painter.setPen((isChecked() ? Theme::text : Theme::textMuted).in(*this));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

QScrollArea* pageScroll(const QWidget& widget)
{
    for (QWidget* up = widget.parentWidget(); up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up))
            return scroll;
    return nullptr;
}

} // namespace

TaskTimeline::TaskTimeline(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_taskID(std::move(taskID))
    , m_delegate(new TimelineDelegate([this](QWidget* under, const std::string& id) { return makeReplyBox(under, id); }, this))
    , m_list(new QListView(this))
    , m_empty(new ThemedLabel(tr("Nothing yet"), Theme::textFaint, Theme::font(12.5), this))
{
    setObjectName(QStringLiteral("TaskTimeline"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* header = new QHBoxLayout;
    header->setSpacing(4);
    header->addWidget(new SectionLabel(tr("Timeline"), this));
    header->addStretch(1);
    for (Filter each : TimelineEntries::allFilters)
        header->addWidget(chip(each));
    column->addLayout(header);
    m_empty->setObjectName(QStringLiteral("timeline.empty"));
    m_empty->setContentsMargins(0, 8, 0, 8);
    column->addWidget(m_empty);
    m_list->setObjectName(QStringLiteral("timeline.list"));
    m_list->setModel(&m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAttribute(Qt::WA_TranslucentBackground);
    Theme::clearBase(*m_list);
    m_list->viewport()->installEventFilter(this);
    // Task ids in the rows' texts open their task's card, as they do in any other text.
    TaskRefHover::attachAtPoint(m_list->viewport(), m_state, [this](std::optional<QPoint> at) { return documentAt(at); });
    column->addWidget(m_list);
    connect(m_delegate, &TimelineDelegate::replyClicked, this, &TaskTimeline::openReply);
    connect(m_delegate, &QAbstractItemDelegate::sizeHintChanged, this, [this] { m_fitCall.schedule(); });
    connect(m_delegate, &TimelineDelegate::linkClicked, this, [this](const QUrl& link) { m_state.operations().openInBrowser(link); });
    connect(m_delegate, &TimelineDelegate::memoryClicked, this, &TaskTimeline::showMemory);
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, &TaskTimeline::followTasks);
    connect(&m_state.demo(), &DemoOrganisation::changed, this, [this] { m_refreshCall.schedule(); });
    connect(&m_state.taskSource(), &TaskSource::tasksChanged, this, [this] { m_refreshCall.schedule(); });
    connect(&m_state.factory(), &ZezuzozRecords::memoriesChanged, this, [this] { m_refreshCall.schedule(); });
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object, const QVariantMap&) { answerDemo(name, object); });
    refresh();
}

QAbstractButton* TaskTimeline::chip(Filter filter)
{
    const std::string_view label = TimelineEntries::rawValue(filter);
    auto* button = new FilterChip(QString::fromUtf8(label.data(), qsizetype(label.size())), this);
    button->setObjectName(QStringLiteral("timeline.filter.") + button->text());
    button->setChecked(filter == m_filter);
    connect(button, &QAbstractButton::clicked, this, [this, filter] { setFilter(filter); });
    m_chips.emplace(filter, button);
    return button;
}

TaskRefHover::ShownDocument TaskTimeline::documentAt(std::optional<QPoint> at) const
{
    if (!at)
        return {};
    const QModelIndex index = m_list->indexAt(*at);
    const TimelineRow* row = TimelineRowsModel::rowAt(index);
    if (!row)
        return {};
    const QPointF rowOrigin = m_list->visualRect(index).topLeft();
    const TimelineRowLayout laid = m_delegate->layout(*row);
    for (const TimelinePiece& piece : laid.pieces())
        if (piece.kind == TimelinePiece::Kind::document && piece.document && piece.rect.translated(rowOrigin).contains(*at))
            return {piece.document, rowOrigin + piece.rect.topLeft()};
    return {};
}

void TaskTimeline::followTasks(const ListChanges& changes)
{
    const auto names = [&](const std::vector<std::string>& ids) { return std::ranges::find(ids, m_taskID) != ids.end(); };
    if (changes.reset || names(changes.updated) || names(changes.added) || names(changes.removed))
        m_refreshCall.schedule();
}

void TaskTimeline::setFilter(Filter filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    for (const auto& [each, button] : m_chips)
        button->setChecked(each == filter);
    refresh();
}

std::vector<Comment> TaskTimeline::comments() const
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    return task ? InspectorRules::comments(*task, m_state.demo().postedComments()) : std::vector<Comment>();
}

// The rows by pointer into the task and its comments; `held` keeps what they point into.
std::vector<TimelineRowRef> TaskTimeline::build(Built& held) const
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task)
        return {};
    const auto posted = m_state.demo().postedComments().find(m_taskID);
    if (posted != m_state.demo().postedComments().end() && !posted->second.empty())
        held.joined = comments();
    const std::vector<Comment>& all = held.joined.empty() ? task->comments : held.joined;
    held.replies = TimelineEntries::replyRefs(all);
    const bool wrote = !TimelineEntries::written(m_state.factory().memories(), m_taskID).empty();
    held.requests = m_state.inbox().changeRequests(*task);
    held.entries = TimelineEntries::entryRefs(*task, all, held.requests, wrote, m_filter);
    std::vector<TimelineRowRef> rows;
    rows.reserve(held.entries.size());
    for (const TimelineEntries::EntryRef& entry : held.entries) {
        TimelineRowRef row{&entry, nullptr, false, false};
        if (const auto* const* comment = std::get_if<const Comment*>(&entry.item); comment && (*comment)->id) {
            if (const auto found = held.replies.find(*(*comment)->id); found != held.replies.end())
                row.replies = &found->second;
            row.replying = m_replyingTo == (*comment)->id;
        }
        rows.push_back(row);
    }
    if (!rows.empty())
        rows.back().last = true;
    return rows;
}

void TaskTimeline::refresh()
{
    m_refreshCall.cancel();
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    TimelineRowLayout::Context context;
    context.task = task;
    context.me = m_state.taskSource().me();
    context.people = ZezuzozData::people(m_state.liveData());
    for (const ZezuzozTask& known : m_state.taskSource().tasks())
        context.knownTasks.insert(QString::fromStdString(known.id));
    context.written = TimelineEntries::written(m_state.factory().memories(), m_taskID);
    m_delegate->setContext(std::move(context));
    m_delegate->setScheme(schemeOf(*this));
    Built held;
    showRows(build(held));
}

void TaskTimeline::showRows(const std::vector<TimelineRowRef>& rows)
{
    const std::optional<Place> place = readerPlace();
    m_empty->setVisible(rows.empty());
    m_list->setVisible(!rows.empty());
    m_model.setRows(rows);
    followEditor();
    fitHeight();
    // The page lays itself out again once control is back in the event loop; the place is put back
    // after that, when the page's scroll range has grown with the rows.
    if (place)
        QTimer::singleShot(0, this, [this, kept = *place] { keepPlace(kept); });
}

// The list shows all its rows at once: the page scrolls, not the list.
void TaskTimeline::fitHeight()
{
    const QStyleOptionViewItem option;
    int height = 0;
    for (int row = 0; row < m_model.rowCount(); ++row)
        height += m_delegate->sizeHint(option, m_model.index(row)).height();
    if (m_list->height() != height)
        m_list->setFixedHeight(height);
}

// The reply box is the open row's editor; it comes and goes with that row's reply room. At most one
// row holds it, so only that row and the one that wants it are looked at.
void TaskTimeline::followEditor()
{
    const int row = m_replyingTo ? m_model.rowOf("comment:" + *m_replyingTo) : -1;
    const QModelIndex wanted = row < 0 ? QModelIndex() : m_model.index(row);
    if (m_editorAt.isValid() && m_editorAt != wanted && m_list->isPersistentEditorOpen(m_editorAt))
        m_list->closePersistentEditor(m_editorAt);
    if (wanted.isValid() && !m_list->isPersistentEditorOpen(wanted))
        m_list->openPersistentEditor(wanted);
    m_editorAt = wanted;
}

QWidget* TaskTimeline::makeReplyBox(QWidget* parent, const std::string& commentID)
{
    auto* box = new ReplyBox(m_replyDraft, parent);
    box->setProperty("commentID", QString::fromStdString(commentID));
    connect(box, &ReplyBox::edited, this, [this](const QString& text) { m_replyDraft = text; });
    connect(box, &ReplyBox::cancelled, this, &TaskTimeline::closeReply);
    connect(box, &ReplyBox::sendAsked, this, &TaskTimeline::sendReply);
    m_box = box;
    QTimer::singleShot(0, box, &ReplyBox::focusField);
    return box;
}

void TaskTimeline::openReply(const std::string& commentID)
{
    m_replyDraft.clear();
    if (m_box)
        m_box->setText({});
    m_replyingTo = commentID;
    refresh();
}

void TaskTimeline::closeReply()
{
    if (!m_replyingTo)
        return;
    m_replyingTo.reset();
    refresh();
}

bool TaskTimeline::sendReply()
{
    const QString text = TaskComposerRules::sendableText(m_replyDraft);
    if (!m_replyingTo || text.isEmpty())
        return false;
    if (!m_state.operations().comment(m_taskID, text.toStdString(), m_replyingTo))
        return false;
    m_replyDraft.clear();
    if (m_box)
        m_box->setText({});
    return true;
}

void TaskTimeline::answerDemo(const QString& name, const QVariant& object)
{
    if (name != demoReply || object.typeId() != QMetaType::QString)
        return;
    const std::vector<Comment> all = comments();
    const std::optional<std::string> target = TimelineEntries::demoReplyTarget(all, TimelineEntries::replies(all), object.toString().toStdString());
    if (target)
        openReply(*target);
    else
        closeReply();
}

std::optional<TaskTimeline::Place> TaskTimeline::readerPlace() const
{
    const QScrollArea* scroll = pageScroll(*this);
    if (!scroll || !m_list->isVisible() || m_model.rowCount() == 0)
        return std::nullopt;
    const int viewTop = m_list->viewport()->mapFrom(scroll->viewport(), QPoint(0, 0)).y();
    const QModelIndex first = m_list->indexAt(QPoint(1, std::max(0, viewTop)));
    if (!first.isValid() || viewTop <= 0)
        return std::nullopt;
    return Place{m_model.rows()[std::size_t(first.row())].key(), m_list->visualRect(first).top() - viewTop};
}

// Rows that arrived above the reader push the page down by their height: the scroll follows, so the
// row that was at the top of the view stays where it was.
void TaskTimeline::keepPlace(const Place& place)
{
    QScrollArea* scroll = pageScroll(*this);
    const int row = m_model.rowOf(place.key);
    if (!scroll || row < 0)
        return;
    m_list->doItemsLayout();
    const int top = m_list->visualRect(m_model.index(row)).top();
    const int viewTop = m_list->viewport()->mapFrom(scroll->viewport(), QPoint(0, 0)).y();
    const int shift = (top - viewTop) - place.offset;
    if (shift != 0)
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() + shift);
}

bool TaskTimeline::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        followWidth();
    return QWidget::eventFilter(watched, event);
}

void TaskTimeline::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    followWidth();
}

void TaskTimeline::followWidth()
{
    const double shown = m_list->viewport()->width() > 0 ? m_list->viewport()->width() : width();
    if (shown != m_delegate->width()) {
        m_delegate->setWidth(shown);
        fitHeight();
        m_list->viewport()->update();
    }
}

void TaskTimeline::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        m_delegate->setScheme(schemeOf(*this));
        m_list->viewport()->update();
    }
}

// The memory is highlighted first, so the goal page's memory list finds it as it opens.
void TaskTimeline::showMemory(const std::string& memoryID)
{
    const ZezuzozRecords& factory = m_state.factory();
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task)
        return;
    const auto& memories = factory.memories();
    const auto memory = std::ranges::find(memories, memoryID, &Wire::Memory::id);
    if (memory == memories.end())
        return;
    const auto goalWithID = [&factory](std::string_view id) { return factory.goalRecord(id); };
    const std::string goal = MemoryCardRules::goalName(*memory, goalWithID, task->goalName);
    m_state.popovers().setHighlightedMemory(memoryID);
    m_state.setDestination(Destination::goal(goal));
}
