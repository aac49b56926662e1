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
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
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
// Painting a widget and laying it out walk all its children, and showing a stretch does both. The
// items of a long text, a few thousand of them, go into sections of this many: a step then walks
// the sections and one section's items.
constexpr int itemsPerSection = 48;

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

// The room a stretch holds until it is written. It counts as an item, not as empty space: the
// layout keeps the spacing around it that the text view made in its stead has.
class Room final : public QSpacerItem {
public:
    explicit Room(int height) : QSpacerItem(0, height, QSizePolicy::Expanding, QSizePolicy::Fixed) {}
    bool isEmpty() const override { return false; }
};

QList<QWidget*> itemsOf(const QWidget& section)
{
    QList<QWidget*> widgets;
    const QLayout& layout = *section.layout();
    for (int i = 0; i < layout.count(); ++i)
        if (auto* widget = layout.itemAt(i)->widget())
            widgets.push_back(widget);
    return widgets;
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
        connect(&m_state->taskSource(), &TaskSource::tasksChanged, this, &MarkdownPreview::scheduleRebuild);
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
        for (const auto& task : m_state->taskSource().tasks())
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
    for (auto* section : sections())
        widgets.append(itemsOf(*section));
    return widgets;
}

QList<QWidget*> MarkdownPreview::sections() const
{
    QList<QWidget*> widgets;
    for (int i = 0; i < m_layout->count(); ++i)
        widgets.push_back(m_layout->itemAt(i)->widget());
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
    if (m_source == m_builtSource) {
        m_keptHeights.resize(m_written.size() + m_unwritten.size());
        for (const auto* stretches : {&m_written, &m_unwritten})
            for (const Stretch& stretch : *stretches)
                m_keptHeights[stretch.index] = heightOf(stretch);
    }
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
    m_completionDue = !m_unwritten.empty();
    writeIn(nearArea());
    emit rebuilt();
    finishWriting();
}

// The text views are made after the widgets around the preview, as their stretches come near; Tab
// reaches them where the preview stands, in the order they show: after the text view above, or
// after the last focusable widget before the preview.
void MarkdownPreview::placeInTabOrder(MarkdownPreviewText& view)
{
    QWidget* previous = textViewAbove(view);
    if (!previous) {
        previous = previousInFocusChain();
        while (previous != this && (previous->focusPolicy() == Qt::NoFocus || isAncestorOf(previous)))
            previous = previous->previousInFocusChain();
        if (previous == this)
            return;
    }
    QWidget::setTabOrder(previous, &view);
}

// Sought upwards from the view, section by section: the views above are often near.
MarkdownPreviewText* MarkdownPreview::textViewAbove(const MarkdownPreviewText& view) const
{
    const QList<QWidget*> all = sections();
    auto section = std::find(all.rbegin(), all.rend(), view.parentWidget());
    for (bool own = true; section != all.rend(); ++section, own = false) {
        const QList<QWidget*> inSection = itemsOf(**section);
        auto item = own ? std::find(inSection.rbegin(), inSection.rend(), &view) + 1 : inSection.rbegin();
        for (; item < inSection.rend(); ++item)
            if (auto* text = qobject_cast<MarkdownPreviewText*>(*item))
                return text;
    }
    return nullptr;
}

void MarkdownPreview::addEmptyText()
{
    auto* label =
        new ThemedLabel(QString::fromLatin1(emptyText), Theme::textFaint, Theme::font(m_baseSize), nextSection());
    label->setObjectName(QStringLiteral("markdown.empty"));
    addWidgetItem(*label, label->sizeHint().height());
}

// One view for a whole run of text blocks, code and tables included: a long text makes few widgets,
// not one per block. Until it is written the stretch is only a room in its section's layout, as tall
// as its text is expected to be: a text view is a widget tree of its own, and thousands of them made
// at once would cost more than the whole first screen.
void MarkdownPreview::addTextStretch(Stretch& pending)
{
    if (pending.groups.empty())
        return;
    pending.index = m_stretchesMade++;
    const int height = pending.index < m_keptHeights.size() ? m_keptHeights[pending.index]
                                                            : int(std::ceil(m_heights->of(pending.groups, width())));
    pending.section = nextSection();
    pending.room = new Room(height);
    static_cast<QBoxLayout*>(pending.section->layout())->addItem(pending.room);
    pending.room->setGeometry(nextPlace(*pending.section, height));
    m_unwritten.push_back(std::move(pending));
    pending = Stretch{};
}

// The view takes its room's place in the section. A code line or table wider than the view scrolls
// the run sideways.
MarkdownPreviewText& MarkdownPreview::makeTextView(Stretch& stretch)
{
    auto* view = new MarkdownPreviewText(stretch.section);
    view->setObjectName(QStringLiteral("markdown.text"));
    connect(view, &MarkdownPreviewText::linkActivated, this, [this](const QString& link) { open(link); });
    // After the scroll area has brought the focused view itself into sight.
    connect(view, &MarkdownPreviewText::linkFocused, this,
        [this, view](const QRect& area) { scrollToShow(*view, area); }, Qt::QueuedConnection);
    auto& layout = static_cast<QBoxLayout&>(*stretch.section->layout());
    const int index = layout.indexOf(stretch.room);
    view->setGeometry(stretch.room->geometry());
    delete layout.takeAt(index);
    layout.insertWidget(index, view);
    stretch.room = nullptr;
    stretch.view = view;
    placeInTabOrder(*view);
    emit textViewMade(view);
    return *view;
}

void MarkdownPreview::addBlockWidget(const MarkdownBlock& block)
{
    ZezuzozAttachments* attachments = m_state ? &m_state->factory().attachments() : nullptr;
    QWidget* item = nullptr;
    if (const auto* image = block.get<MarkdownBlock::Image>()) {
        item = new LinkedImage(QString::fromStdString(image->alt), QString::fromStdString(image->path),
            m_thumbnails, attachments, nextSection());
    } else if (const auto* file = block.get<MarkdownBlock::File>()) {
        item = new AttachmentChip(
            QString::fromStdString(file->name), QString::fromStdString(file->path), attachments, nextSection());
    }
    if (item)
        addWidgetItem(*item, item->sizeHint().height(), Qt::AlignLeft);
}

// The section the next item goes into: a new one when the last is full. It shows at once, so that a
// stretch shown in it gets its width before its text is laid out.
QWidget* MarkdownPreview::nextSection()
{
    if (m_layout->count() > 0) {
        QWidget* last = m_layout->itemAt(m_layout->count() - 1)->widget();
        if (last->layout()->count() < itemsPerSection)
            return last;
    }
    auto* section = new QWidget(this);
    section->setObjectName(QStringLiteral("markdown.section"));
    section->setAttribute(Qt::WA_StaticContents);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacingBetweenGroups);
    section->setGeometry(0, m_nextTop, width(), 0);
    m_layout->addWidget(section);
    section->show();
    return section;
}

void MarkdownPreview::addWidgetItem(QWidget& item, int height, Qt::Alignment alignment)
{
    QWidget& section = *item.parentWidget();
    static_cast<QBoxLayout*>(section.layout())->addWidget(&item, 0, alignment);
    item.setGeometry(nextPlace(section, height));
}

// Where the layout is going to put the next item of the section, in the section: so that what lies
// near the visible part is known before the layout has run.
QRect MarkdownPreview::nextPlace(QWidget& section, int height)
{
    const QRect place(0, m_nextTop - section.y(), width(), height);
    section.resize(width(), place.bottom() + 1);
    m_nextTop += height + spacingBetweenGroups;
    return place;
}

QRect MarkdownPreview::placeOf(const Stretch& stretch)
{
    const QRect inSection = stretch.view ? stretch.view->geometry() : stretch.room->geometry();
    return inSection.translated(stretch.section->pos());
}

int MarkdownPreview::heightOf(const Stretch& stretch)
{
    return stretch.view ? stretch.view->height() : stretch.room->sizeHint().height();
}

int MarkdownPreview::unwrittenIn(const QRect& area) const
{
    return int(std::count_if(m_unwritten.begin(), m_unwritten.end(),
        [&area](const Stretch& stretch) { return placeOf(stretch).intersects(area); }));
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
        const QRect place = placeOf(*stretch);
        if (place.bottom() >= area.top() && place.top() <= area.bottom()) {
            ++stretch;
            continue;
        }
        stretch->view->putAside(stretch->view->height());
        m_unwritten.push_back(std::move(*stretch));
        stretch = m_written.erase(stretch);
    }
    for (auto& stretch : m_unwritten) {
        const int height = int(std::ceil(m_heights->of(stretch.groups, width)));
        if (stretch.view) {
            stretch.view->setExpectedHeight(height);
        } else {
            stretch.room->changeSize(0, height, QSizePolicy::Expanding, QSizePolicy::Fixed);
            stretch.section->layout()->invalidate();
        }
    }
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
        const QRect place = placeOf(*stretch);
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
                    return distanceToLine(placeOf(one), middle) < distanceToLine(placeOf(other), middle);
                });
            written += nearest->size;
            write(nearest);
        }
    });
    finishWriting();
}

std::vector<MarkdownPreview::Stretch>::iterator MarkdownPreview::write(std::vector<Stretch>::iterator stretch)
{
    if (stretch->view) {
        stretch->view->bringBack();
    } else {
        auto document = std::make_unique<QTextDocument>();
        MarkdownPreviewDocument::prepare(*document, m_builtStyle);
        auto decorations = MarkdownPreviewDocument::write(*document, stretch->groups, m_builtStyle);
        MarkdownPreviewText& view = makeTextView(*stretch);
        // Shown first: the view takes its room's size while still empty, and the document is laid
        // out once, at that size.
        view.show();
        view.setContent(std::move(document), std::move(decorations), m_builtStyle.scheme);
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
    const auto anchor = viewport ? firstReachingInto(*viewport) : std::nullopt;
    const int before = anchor ? topOf(*anchor, *viewport) : 0;
    // Showing a stretch lays out its section and the preview at once: the layouts wait until all the
    // stretches written here are shown, then make one pass. A stretch not yet shown keeps its place
    // and width meanwhile, so its text is laid out at the width it gets.
    setLayoutsEnabled(false);
    change();
    setLayoutsEnabled(true);
    if (anchor) {
        // The new heights reach the scroll area through posted layout requests, one level of widgets
        // a pass.
        for (QWidget* level = this; level && level != viewport; level = level->parentWidget())
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int moved = topOf(*anchor, *viewport) - before;
        bar->setValue(atEnd ? bar->maximum() : bar->value() + moved);
    }
    m_writing = false;
}

// The first item, written or only a room, whose bottom lies below the top of the viewport. A room
// becomes a text view in the same place of its section.
std::optional<MarkdownPreview::Place> MarkdownPreview::firstReachingInto(const QWidget& viewport) const
{
    for (auto* section : sections()) {
        const int top = section->mapTo(&viewport, QPoint(0, 0)).y();
        if (top + section->height() <= 0)
            continue;
        const QLayout& layout = *section->layout();
        for (int index = 0; index < layout.count(); ++index)
            if (top + layout.itemAt(index)->geometry().bottom() >= 0)
                return Place{section, index};
    }
    return std::nullopt;
}

int MarkdownPreview::topOf(const Place& place, const QWidget& viewport)
{
    const QRect inSection = place.section->layout()->itemAt(place.index)->geometry();
    return place.section->mapTo(&viewport, inSection.topLeft()).y();
}

// Each section's layout is made whole before the preview's, which places the sections.
void MarkdownPreview::setLayoutsEnabled(bool enabled)
{
    for (auto* section : sections()) {
        section->layout()->setEnabled(enabled);
        if (enabled)
            section->layout()->activate();
    }
    m_layout->setEnabled(enabled);
    if (enabled)
        m_layout->activate();
}
