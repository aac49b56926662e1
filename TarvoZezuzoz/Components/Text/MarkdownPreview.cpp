#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>

#include <TarvoZezuzoz/Components/Text/AttachmentChip.h>
#include <TarvoZezuzoz/Components/Text/LinkedImage.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreviewText.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/TaskRefQuery.h>
#include <TarvoZezuzoz/Models/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QDesktopServices>
#include <QEvent>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int spacingBetweenGroups = 10;

bool isListItem(const MarkdownBlock& block)
{
    return block.get<MarkdownBlock::Task>() || block.get<MarkdownBlock::Bullet>() || block.get<MarkdownBlock::Numbered>();
}

bool isWidgetBlock(const MarkdownBlock& block)
{
    return block.get<MarkdownBlock::Image>() || block.get<MarkdownBlock::File>();
}

// Code and tables scroll sideways on their own, code without a scroll bar, so that one long line
// never moves the text around it.
std::optional<Qt::ScrollBarPolicy> ownScrolling(const MarkdownBlock& block)
{
    if (block.get<MarkdownBlock::Code>())
        return Qt::ScrollBarAlwaysOff;
    if (block.get<MarkdownBlock::Table>())
        return Qt::ScrollBarAsNeeded;
    return std::nullopt;
}

} // namespace

MarkdownPreview::MarkdownPreview(AppState* state, QWidget* parent)
    : QWidget(parent), m_state(state), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("markdown.preview"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacingBetweenGroups);
    m_layout->setAlignment(Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (m_state) {
        connect(m_state, &AppState::tasksChanged, this, &MarkdownPreview::scheduleRebuild);
        connect(m_state, &AppState::demoPosted, this, &MarkdownPreview::demoPosted);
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
        for (const auto& task : m_state->tasks())
            known.insert(QString::fromStdString(task.id));
    return known;
}

MarkdownPreviewStyle MarkdownPreview::style() const
{
    MarkdownPreviewStyle style;
    style.baseSize = m_baseSize;
    style.scheme = schemeOf(*this);
    style.knownTasks = m_known;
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
        if (InlineMarkdown::isAllowedLink(link))
            QDesktopServices::openUrl(QUrl(link));
        return false;
    }
    if (!m_state || !m_known.contains(*id))
        return true;
    if (m_state->focusedTask())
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
    while (auto* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void MarkdownPreview::rebuild()
{
    clearItems();
    m_known = knownTasks();
    const auto blocks = MarkdownBlock::parse(m_source.toStdString());
    if (blocks.empty()) {
        addEmptyText();
        emit rebuilt();
        return;
    }
    const auto current = style();
    m_builtScheme = current.scheme;
    std::vector<std::vector<MarkdownBlock>> pending;
    for (auto& group : grouped(blocks)) {
        if (isWidgetBlock(group.front())) {
            addTextStretch(pending, current);
            addBlockWidget(group.front());
        } else if (const auto scrolling = ownScrolling(group.front())) {
            addTextStretch(pending, current);
            pending.push_back(std::move(group));
            addTextStretch(pending, current, *scrolling);
        } else {
            pending.push_back(std::move(group));
        }
    }
    addTextStretch(pending, current);
    emit rebuilt();
}

void MarkdownPreview::addEmptyText()
{
    auto* label = new ThemedLabel(QString::fromLatin1(emptyText), Theme::textFaint, Theme::font(m_baseSize), this);
    label->setObjectName(QStringLiteral("markdown.empty"));
    m_layout->addWidget(label);
}

void MarkdownPreview::addTextStretch(std::vector<std::vector<MarkdownBlock>>& pending, const MarkdownPreviewStyle& style,
    Qt::ScrollBarPolicy scrolling)
{
    if (pending.empty())
        return;
    auto document = std::make_unique<QTextDocument>();
    MarkdownPreviewDocument::prepare(*document, style);
    auto decorations = MarkdownPreviewDocument::write(*document, pending, style);
    auto* view = new MarkdownPreviewText(this);
    view->setObjectName(scrolling == Qt::ScrollBarAsNeeded ? QStringLiteral("markdown.table") : QStringLiteral("markdown.text"));
    view->setHorizontalScrollBarPolicy(scrolling);
    view->setContent(std::move(document), std::move(decorations), style.scheme);
    connect(view, &MarkdownPreviewText::linkActivated, this, [this](const QString& link) { open(link); });
    m_layout->addWidget(view);
    pending.clear();
}

void MarkdownPreview::addBlockWidget(const MarkdownBlock& block)
{
    ZezuzozClient* client = m_state ? m_state->client() : nullptr;
    if (const auto* image = block.get<MarkdownBlock::Image>()) {
        auto* view = new LinkedImage(QString::fromStdString(image->alt), QString::fromStdString(image->path),
            m_thumbnails, client, this);
        m_layout->addWidget(view, 0, Qt::AlignLeft);
    } else if (const auto* file = block.get<MarkdownBlock::File>()) {
        auto* chip = new AttachmentChip(QString::fromStdString(file->name), QString::fromStdString(file->path), client, this);
        m_layout->addWidget(chip, 0, Qt::AlignLeft);
    }
}
