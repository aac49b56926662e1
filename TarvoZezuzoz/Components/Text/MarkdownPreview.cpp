#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>

#include <TarvoZezuzoz/Components/Text/AttachmentChip.h>
#include <TarvoZezuzoz/Components/Text/LinkedImage.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreviewText.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozAttachments.h>
#include <TarvoZezuzoz/Models/TaskRefQuery.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/FactoryReader.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int spacingBetweenGroups = 10;
// Qt's text layout slows down with the square of the tables (frames) in one document, so a long
// text with many tables goes into several documents of a few tables each.
constexpr int tablesPerDocument = 16;
// A stretch holds about this many characters of text: small enough to be written and laid out
// without a pause a person notices, large enough that a long text makes few widgets. A reader paging
// down meets the stretches coming near a screen at a time, and a step that brings two of them is the
// slowest: the size keeps two well within a frame, a stretch about two screens tall.
constexpr std::size_t charactersPerStretch = 3000;
// What one idle slice writes and lays out before it lets the event loop go on: one stretch, so
// that a key pressed meanwhile waits no longer than a step of paging down does.
constexpr std::size_t charactersPerSlice = charactersPerStretch;

bool isListItem(const MarkdownBlock& block)
{
    return block.get<MarkdownBlock::Task>() || block.get<MarkdownBlock::Bullet>() || block.get<MarkdownBlock::Numbered>();
}

bool isWidgetBlock(const MarkdownBlock& block)
{
    return block.get<MarkdownBlock::Image>() || block.get<MarkdownBlock::File>();
}

std::size_t groupTextSize(const std::vector<MarkdownBlock>& group)
{
    std::size_t size = 0;
    for (const auto& block : group)
        size += MarkdownPreviewDocument::textSize(block);
    return size;
}

// How far a stretch lies from a line across the preview; none when it crosses it.
int distanceToLine(const QRect& area, int y)
{
    return area.top() > y ? area.top() - y : area.bottom() < y ? y - area.bottom() : 0;
}

} // namespace

MarkdownPreview::MarkdownPreview(AppState* state, QWidget* parent)
    : QWidget(parent), m_state(state), m_sliceTimer(new QTimer(this)), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("markdown.preview"));
    m_sliceTimer->setSingleShot(true);
    m_sliceTimer->setInterval(0);
    connect(m_sliceTimer, &QTimer::timeout, this, &MarkdownPreview::writeSlice);
    installEventFilter(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacingBetweenGroups);
    m_layout->setAlignment(Qt::AlignTop);
    // Never shorter than its items: the preview grows with the first layout pass, so stretches are
    // never squeezed on top of each other while the scroll area around it catches up.
    m_layout->setSizeConstraint(QLayout::SetMinimumSize);
    // Growing as stretches are laid out repaints only what the growth uncovers.
    setAttribute(Qt::WA_StaticContents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (m_state) {
        connect(m_state, &AppState::tasksChanged, this, &MarkdownPreview::scheduleRebuild);
        connect(&m_state->script(), &ScriptPlayer::posted, this, &MarkdownPreview::demoPosted);
    }
    rebuild();
}

void MarkdownPreview::setSource(const QString& source)
{
    if (source == m_source)
        return;
    m_source = source;
    rebuild();
}

void MarkdownPreview::setBaseSize(double baseSize)
{
    if (baseSize == m_baseSize)
        return;
    m_baseSize = baseSize;
    rebuild();
}

void MarkdownPreview::setThumbnails(bool thumbnails)
{
    if (thumbnails == m_thumbnails)
        return;
    m_thumbnails = thumbnails;
    rebuild();
}

void MarkdownPreview::setSecureLinksOnly(bool secure)
{
    if (secure == m_secureLinksOnly)
        return;
    m_secureLinksOnly = secure;
    rebuild();
}

std::vector<std::vector<MarkdownBlock>> MarkdownPreview::grouped(const std::vector<MarkdownBlock>& blocks)
{
    std::vector<std::vector<MarkdownBlock>> groups;
    for (const auto& block : blocks) {
        if (isListItem(block) && !groups.empty() && isListItem(groups.back().back()))
            groups.back().push_back(block);
        else
            groups.push_back({block});
    }
    return groups;
}

void MarkdownPreview::linkTasks(InlineText& text, const QSet<QString>& known)
{
    InlineMarkdown::linkTasks(text, known);
}

QSet<QString> MarkdownPreview::knownTasks() const
{
    QSet<QString> known;
    if (m_state)
        for (const auto& task : m_state->factory().tasks())
            known.insert(QString::fromStdString(task.id));
    return known;
}

MarkdownPreviewStyle MarkdownPreview::style() const
{
    MarkdownPreviewStyle style;
    style.baseSize = m_baseSize;
    style.scheme = schemeOf(*this);
    style.knownTasks = m_known;
    style.secureLinksOnly = m_secureLinksOnly;
    if (m_state)
        style.people = ZezuzozData::people(m_state->liveData());
    return style;
}

InlineText MarkdownPreview::inlineText(const QString& text) const
{
    const auto current = style();
    return InlineMarkdown::styled(text, current.people, current.knownTasks);
}

bool MarkdownPreview::open(const QString& link)
{
    const auto id = TaskRefQuery::id(link);
    if (!id) {
        if (m_state && (m_secureLinksOnly ? MarkdownPreviewDocument::isSecureLink(link) : InlineMarkdown::isAllowedLink(link)))
            m_state->operations().openInBrowser(QUrl(link));
        return false;
    }
    if (!m_state || !m_known.contains(*id))
        return true;
    if (m_state->navigation().focusedTask())
        m_state->openFocus(id->toStdString());
    else
        m_state->openTask(id->toStdString());
    return true;
}

void MarkdownPreview::openReference(const QString& id)
{
    if (id.isEmpty() || !m_source.contains(id))
        return;
    open(TaskRefQuery::link(id));
}

void MarkdownPreview::demoPosted(const QString& name, const QVariant&, const QVariantMap& details)
{
    if (name != QLatin1String(TaskRefQuery::demoOpen) || !isVisible())
        return;
    const QVariant id = details.value(QStringLiteral("id"));
    if (id.typeId() == QMetaType::QString)
        openReference(id.toString());
}

std::vector<MarkdownPreviewText*> MarkdownPreview::textViews() const
{
    std::vector<MarkdownPreviewText*> views;
    for (auto* item : items())
        if (auto* text = qobject_cast<MarkdownPreviewText*>(item))
            views.push_back(text);
    return views;
}

QList<QWidget*> MarkdownPreview::items() const
{
    QList<QWidget*> widgets;
    for (int i = 0; i < m_layout->count(); ++i)
        if (auto* widget = m_layout->itemAt(i)->widget())
            widgets.push_back(widget);
    return widgets;
}

// The documents carry the colours of one scheme; a switch rewrites them at once, so the next paint
// is already in the new scheme.
void MarkdownPreview::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && schemeOf(*this) != m_builtScheme)
        rebuild();
}

// Many task changes in one message, or a palette switch, make one rebuild.
void MarkdownPreview::scheduleRebuild()
{
    if (m_rebuildScheduled)
        return;
    m_rebuildScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_rebuildScheduled = false;
        rebuild();
    });
}

void MarkdownPreview::clearItems()
{
    m_sliceTimer->stop();
    m_unwritten.clear();
    m_written.clear();
    m_completionDue = false;
    m_nextTop = 0;
    m_stretchesMade = 0;
    while (auto* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void MarkdownPreview::rebuild()
{
    // The same text makes the same stretches: they keep the heights they have at the current width,
    // so new task links or a new scheme leave what is seen where it is.
    m_keptHeights.clear();
    if (m_source == m_builtSource)
        for (auto* view : textViews())
            m_keptHeights.push_back(view->height());
    m_builtSource = m_source;
    clearItems();
    followScrollArea();
    m_known = knownTasks();
    const auto blocks = MarkdownBlock::parse(m_source.toStdString());
    if (blocks.empty()) {
        addEmptyText();
        emit rebuilt();
        return;
    }
    m_builtStyle = style();
    m_builtScheme = m_builtStyle.scheme;
    m_heights.emplace(m_builtStyle);
    Stretch pending;
    int pendingTables = 0;
    for (auto& group : grouped(blocks)) {
        if (isWidgetBlock(group.front())) {
            addTextStretch(pending);
            pendingTables = 0;
            addBlockWidget(group.front());
            continue;
        }
        const bool table = group.front().get<MarkdownBlock::Table>() != nullptr;
        const std::size_t size = groupTextSize(group);
        if ((table && pendingTables == tablesPerDocument) || (pending.size > 0 && pending.size + size > charactersPerStretch)) {
            addTextStretch(pending);
            pendingTables = 0;
        }
        pendingTables += table ? 1 : 0;
        pending.size += size;
        pending.groups.push_back(std::move(group));
    }
    addTextStretch(pending);
    orderTabStops();
    m_completionDue = !m_unwritten.empty();
    writeIn(nearArea());
    emit rebuilt();
    finishWriting();
}

// The text views are made after the widgets around the preview; Tab reaches them where the
// preview stands, in the order they show: after the last focusable widget before the preview.
void MarkdownPreview::orderTabStops()
{
    QWidget* previous = previousInFocusChain();
    while (previous != this && (previous->focusPolicy() == Qt::NoFocus || isAncestorOf(previous)))
        previous = previous->previousInFocusChain();
    if (previous == this)
        return;
    for (auto* view : textViews()) {
        QWidget::setTabOrder(previous, view);
        previous = view;
    }
}

void MarkdownPreview::addEmptyText()
{
    auto* label = new ThemedLabel(QString::fromLatin1(emptyText), Theme::textFaint, Theme::font(m_baseSize), this);
    label->setObjectName(QStringLiteral("markdown.empty"));
    m_layout->addWidget(label);
}

// One view for a whole run of text blocks, code and tables included: a long text makes a handful of
// widgets, not one per block. A code line or table wider than the view scrolls the run sideways.
// The view starts empty, as tall as its text is expected to be.
void MarkdownPreview::addTextStretch(Stretch& pending)
{
    if (pending.groups.empty())
        return;
    auto* view = new MarkdownPreviewText(this);
    view->setObjectName(QStringLiteral("markdown.text"));
    connect(view, &MarkdownPreviewText::linkActivated, this, [this](const QString& link) { open(link); });
    // After the scroll area has brought the focused view itself into sight.
    connect(view, &MarkdownPreviewText::linkFocused, this,
        [this, view](const QRect& area) { scrollToShow(*view, area); }, Qt::QueuedConnection);
    const std::size_t index = m_stretchesMade++;
    view->setExpectedHeight(index < m_keptHeights.size() ? m_keptHeights[index]
                                                         : int(std::ceil(m_heights->of(pending.groups, width()))));
    // Hidden until written: it holds its room in the layout and costs nothing to show.
    view->hide();
    m_layout->addWidget(view);
    placeBelowLast(view, view->height());
    pending.view = view;
    m_unwritten.push_back(std::move(pending));
    pending = Stretch{};
}

void MarkdownPreview::addBlockWidget(const MarkdownBlock& block)
{
    ZezuzozAttachments* attachments = m_state && m_state->factory().hasClient() ? &m_state->factory().attachments() : nullptr;
    QWidget* item = nullptr;
    if (const auto* image = block.get<MarkdownBlock::Image>()) {
        item = new LinkedImage(QString::fromStdString(image->alt), QString::fromStdString(image->path),
            m_thumbnails, attachments, this);
    } else if (const auto* file = block.get<MarkdownBlock::File>()) {
        item = new AttachmentChip(QString::fromStdString(file->name), QString::fromStdString(file->path), attachments, this);
    }
    if (!item)
        return;
    m_layout->addWidget(item, 0, Qt::AlignLeft);
    placeBelowLast(item, item->sizeHint().height());
}

// Where the layout is going to put the item, so that what lies near the visible part is known
// before the layout has run.
void MarkdownPreview::placeBelowLast(QWidget* item, int height)
{
    item->setGeometry(0, m_nextTop, width(), height);
    m_nextTop += height + spacingBetweenGroups;
}

void MarkdownPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followScrollArea();
    QMetaObject::invokeMethod(this, &MarkdownPreview::writeNear, Qt::QueuedConnection);
}

// Seen before the layout hands the new size on to the text views.
bool MarkdownPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (resize->oldSize().width() != resize->size().width())
            widthChanging(resize->size().width());
    }
    return QWidget::eventFilter(watched, event);
}

// A new width changes how many lines every stretch fills. Only the stretches near what is seen are
// laid out again at once; the others are put aside with a new guess and come back in idle slices.
void MarkdownPreview::widthChanging(int width)
{
    if (!m_heights)
        return;
    const QRect area = nearArea();
    for (auto stretch = m_written.begin(); stretch != m_written.end();) {
        const QRect place = stretch->view->geometry();
        if (place.bottom() >= area.top() && place.top() <= area.bottom()) {
            ++stretch;
            continue;
        }
        stretch->view->putAside(stretch->view->height());
        m_unwritten.push_back(std::move(*stretch));
        stretch = m_written.erase(stretch);
    }
    for (auto& stretch : m_unwritten)
        stretch.view->setExpectedHeight(int(std::ceil(m_heights->of(stretch.groups, width))));
    if (!m_unwritten.empty()) {
        m_completionDue = true;
        QMetaObject::invokeMethod(this, &MarkdownPreview::writeNear, Qt::QueuedConnection);
    }
}

// A link reached with Tab comes into sight in the scroll area around the preview.
void MarkdownPreview::scrollToShow(MarkdownPreviewText& view, const QRect& area)
{
    auto* scrollArea = qobject_cast<QScrollArea*>(m_scrollArea.data());
    if (!scrollArea || !scrollArea->widget() || !scrollArea->widget()->isAncestorOf(&view))
        return;
    const QPoint centre = view.viewport()->mapTo(scrollArea->widget(), area.center());
    scrollArea->ensureVisible(centre.x(), centre.y(), 50, area.height());
}

// The nearest scroll area around the preview: its scrolling brings stretches near.
void MarkdownPreview::followScrollArea()
{
    QAbstractScrollArea* area = nullptr;
    for (QWidget* above = parentWidget(); above && !area; above = above->parentWidget())
        area = qobject_cast<QAbstractScrollArea*>(above);
    if (area == m_scrollArea)
        return;
    disconnect(m_scrolled);
    m_scrollArea = area;
    if (area)
        m_scrolled = connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &MarkdownPreview::writeNear);
}

// The part of the preview a person sees, in its own coordinates, with half a screen above and a
// screen below; the top screen while nothing of it shows yet.
QRect MarkdownPreview::nearArea() const
{
    QRect seen = isVisible() ? rect() : QRect();
    for (const QWidget* above = parentWidget(); above && !seen.isEmpty(); above = above->parentWidget())
        seen &= QRect(mapFrom(above, QPoint(0, 0)), above->size());
    if (seen.height() <= 0)
        seen = QRect(0, 0, width(), screen() ? screen()->geometry().height() : 1000);
    return seen.adjusted(0, -seen.height() / 2, 0, seen.height());
}

void MarkdownPreview::writeIn(const QRect& area)
{
    for (auto stretch = m_unwritten.begin(); stretch != m_unwritten.end();) {
        const QRect place = stretch->view->geometry();
        stretch = place.bottom() >= area.top() && place.top() <= area.bottom() ? write(stretch) : std::next(stretch);
    }
}

void MarkdownPreview::writeNear()
{
    if (m_writing || m_unwritten.empty())
        return;
    const QRect area = nearArea();
    keepingViewStill([this, &area] { writeIn(area); });
    finishWriting();
}

// The stretches nearest to what is seen first, up to the slice's size.
void MarkdownPreview::writeSlice()
{
    if (m_writing || m_unwritten.empty() || !isVisible())
        return;
    const int middle = nearArea().center().y();
    keepingViewStill([this, middle] {
        std::size_t written = 0;
        while (!m_unwritten.empty() && written < charactersPerSlice) {
            const auto nearest = std::min_element(m_unwritten.begin(), m_unwritten.end(),
                [middle](const Stretch& one, const Stretch& other) {
                    return distanceToLine(one.view->geometry(), middle) < distanceToLine(other.view->geometry(), middle);
                });
            written += nearest->size;
            write(nearest);
        }
    });
    finishWriting();
}

std::vector<MarkdownPreview::Stretch>::iterator MarkdownPreview::write(std::vector<Stretch>::iterator stretch)
{
    if (stretch->view->isAside()) {
        stretch->view->bringBack();
    } else {
        auto document = std::make_unique<QTextDocument>();
        MarkdownPreviewDocument::prepare(*document, m_builtStyle);
        auto decorations = MarkdownPreviewDocument::write(*document, stretch->groups, m_builtStyle);
        // Shown first: the view takes its pending size while still empty, and the document is laid
        // out once, at that size.
        stretch->view->show();
        stretch->view->setContent(std::move(document), std::move(decorations), m_builtStyle.scheme);
    }
    m_written.push_back(std::move(*stretch));
    return m_unwritten.erase(stretch);
}

// The rest goes on in the next idle slice while the preview shows; hidden, it waits to be shown.
void MarkdownPreview::finishWriting()
{
    if (!m_unwritten.empty()) {
        if (isVisible())
            m_sliceTimer->start();
        return;
    }
    if (std::exchange(m_completionDue, false))
        emit completed();
}

// The first item reaching into the visible part keeps its place on screen: the scroll position
// follows whatever grew or shrank above it. Seen at its very end, the preview stays at its end, however
// the stretches there turned out.
void MarkdownPreview::keepingViewStill(const std::function<void()>& change)
{
    m_writing = true;
    QWidget* viewport = m_scrollArea && isVisible() ? m_scrollArea->viewport() : nullptr;
    QScrollBar* bar = viewport ? m_scrollArea->verticalScrollBar() : nullptr;
    const bool atEnd = bar && bar->maximum() > 0 && bar->value() == bar->maximum();
    QWidget* anchor = nullptr;
    int before = 0;
    if (viewport)
        for (auto* item : items()) {
            const int top = item->mapTo(viewport, QPoint(0, 0)).y();
            if (top + item->height() > 0) {
                anchor = item;
                before = top;
                break;
            }
        }
    // Showing a stretch lays out the whole preview at once, every stretch of a long text: the layout
    // waits until all the stretches written here are shown, then makes one pass. A hidden stretch
    // keeps its place and width meanwhile, so its text is laid out at the width it gets.
    m_layout->setEnabled(false);
    change();
    m_layout->setEnabled(true);
    m_layout->activate();
    if (anchor) {
        // The new heights reach the scroll area through posted layout requests.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int moved = anchor->mapTo(viewport, QPoint(0, 0)).y() - before;
        bar->setValue(atEnd ? bar->maximum() : bar->value() + moved);
    }
    m_writing = false;
}
