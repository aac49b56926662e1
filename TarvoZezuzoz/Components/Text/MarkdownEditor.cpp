#include <TarvoZezuzoz/Components/Text/MarkdownEditor.h>

#include <TarvoZezuzoz/Components/FoldingToolbar.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/Text/MarkdownTextView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozAttachments.h>
#include <TarvoZezuzoz/Live/ZezuzozRequests.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

using namespace SymbolLiterals;

namespace {

constexpr double editorCornerRadius = 10;
constexpr int headerHeight = 40;
constexpr int footerHeight = 30;
constexpr int pickerInset = 12;
constexpr int pickerOverlap = 34;
constexpr QPoint placeholderInset{17, 14};

// "Write" or "Preview": a chip when active, plain muted text otherwise.
class EditorTab final : public QAbstractButton {
public:
    EditorTab(const QString& title, QWidget* parent) : QAbstractButton(parent)
    {
        setText(title);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(28);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(Theme::font(12.5, QFont::DemiBold));
        return {metrics.horizontalAdvance(text()) + 24, 28};
    }

    // A tab keeps its whole title; the toolbar beside it folds instead.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isChecked()) {
            painter.setPen(QPen(Theme::stroke.in(*this), 1));
            painter.setBrush(Theme::cardBG.in(*this));
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        }
        painter.setFont(Theme::font(12.5, isChecked() ? QFont::DemiBold : QFont::Normal));
        painter.setPen((isChecked() ? Theme::text : Theme::textMuted).in(*this));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

QFont placeholderFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(13);
    return font;
}

}  // namespace

MarkdownEditor::MarkdownEditor(QString placeholder, double minHeight, std::function<void()> onBacktab, Services services,
                               QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_onBacktab(std::move(onBacktab))
{
    setObjectName(QStringLiteral("MarkdownEditor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(new Hairline(false, this));
    column->addWidget(buildWritingArea(placeholder, minHeight), 1);
    column->addWidget(new Hairline(false, this));
    column->addWidget(buildFooter());
    if (m_services.state)
        followDemo(*m_services.state);
    if (m_services.factory)
        followSignIn(*m_services.factory);
    updateUpload();
    showTab();
}

QWidget* MarkdownEditor::buildHeader()
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("MarkdownEditorHeader"));
    header->setFixedHeight(headerHeight);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(2);
    row->addWidget(tab(QStringLiteral("Write"), false));
    row->addWidget(tab(QStringLiteral("Preview"), true));
    row->addStretch();
    m_toolbar = buildToolbar();
    row->addWidget(m_toolbar);
    return header;
}

QAbstractButton* MarkdownEditor::tab(const QString& title, bool previewTab)
{
    auto* button = new EditorTab(title, this);
    button->setObjectName(previewTab ? QStringLiteral("MarkdownEditorPreviewTab") : QStringLiteral("MarkdownEditorWriteTab"));
    connect(button, &QAbstractButton::clicked, this, [this, previewTab] { setPreviewing(previewTab); });
    m_tabs.push_back(button);
    return button;
}

QWidget* MarkdownEditor::buildToolbar()
{
    auto* toolbar = new FoldingToolbar(tr("More formatting"), this);
    toolbar->setObjectName(QStringLiteral("MarkdownEditorToolbar"));
    const auto command = [this, toolbar](Symbol symbol, const QString& name, MarkdownFormat format) {
        connect(toolbar->addCommand(symbol, name), &QAction::triggered, this, [this, format] { apply(format); });
    };
    command("textformat.size"_symbol, QStringLiteral("Heading"), MarkdownFormat::heading);
    command("bold"_symbol, QStringLiteral("Bold"), MarkdownFormat::bold);
    command("italic"_symbol, QStringLiteral("Italic"), MarkdownFormat::italic);
    command("chevron.left.forwardslash.chevron.right"_symbol, QStringLiteral("Code"), MarkdownFormat::code);
    command("link"_symbol, QStringLiteral("Link"), MarkdownFormat::link);
    toolbar->addDivider();
    command("list.bullet"_symbol, QStringLiteral("Bulleted list"), MarkdownFormat::bullet);
    command("list.number"_symbol, QStringLiteral("Numbered list"), MarkdownFormat::numbered);
    command("checklist"_symbol, QStringLiteral("Task list"), MarkdownFormat::task);
    command("text.quote"_symbol, QStringLiteral("Quote"), MarkdownFormat::quote);
    toolbar->addDivider();
    command("at"_symbol, QStringLiteral("Mention"), MarkdownFormat::mention);
    return toolbar;
}

QWidget* MarkdownEditor::buildWritingArea(const QString& placeholder, double minHeight)
{
    m_pages = new QStackedWidget(this);
    m_pages->setMinimumHeight(int(minHeight));

    auto* writing = new QWidget(m_pages);
    auto* fill = new QVBoxLayout(writing);
    fill->setContentsMargins(0, 0, 0, 0);
    m_textView = new MarkdownTextView(writing);
    m_textView->setOnKey([this](MentionKey key) { return handleKey(key); });
    if (m_onBacktab)
        m_textView->setOnBacktab(m_onBacktab);
    if (m_services.state) {
        AppState* state = m_services.state;
        m_textView->setNow([state] {
            return QDateTime::fromMSecsSinceEpoch(
                std::chrono::duration_cast<std::chrono::milliseconds>(state->clock().wallNow().time_since_epoch()).count());
        });
        m_textView->followDemo(*state);
    }
    connect(m_textView, &MarkdownTextView::textEdited, this, &MarkdownEditor::edited);
    connect(m_textView, &MarkdownTextView::selectionEdited, this, &MarkdownEditor::selectionMoved);
    fill->addWidget(m_textView);
    m_placeholder = ThemedLabel::wrapped(placeholder, Theme::textFaint, placeholderFont(), writing, QStringLiteral("MarkdownEditorPlaceholder"));
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_placeholder->move(placeholderInset);
    m_placeholder->adjustSize();
    writing->installEventFilter(this);
    m_pages->addWidget(writing);

    auto* scroller = new QScrollArea(m_pages);
    scroller->setObjectName(QStringLiteral("MarkdownEditorPreview"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    auto* padded = new QWidget(scroller);
    auto* padding = new QVBoxLayout(padded);
    padding->setContentsMargins(16, 16, 16, 16);
    if (m_services.makePreview) {
        m_previewWidget = m_services.makePreview(padded);
        padding->addWidget(m_previewWidget);
    }
    padding->addStretch();
    scroller->setWidget(padded);
    scroller->viewport()->setAutoFillBackground(false);
    padded->setAutoFillBackground(false);
    m_pages->addWidget(scroller);
    return m_pages;
}

QWidget* MarkdownEditor::buildFooter()
{
    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("MarkdownEditorFooter"));
    footer->setFixedHeight(footerHeight);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(5);
    const QFont hint = Theme::font(11);
    // The hints give way, cut short and whole in their tooltips, before the editor outgrows its room.
    row->addWidget(new SymbolView("photo.on.rectangle.angled"_symbol, Theme::textFaint, 11, footer));
    row->addWidget(ThemedLabel::elided(QStringLiteral("Paste or drop screenshots, logs and files"), Theme::textFaint, hint, footer), 1);
    row->addWidget(new SymbolView("m.square"_symbol, Theme::textFaint, 11, footer));
    row->addWidget(ThemedLabel::elided(QStringLiteral("Markdown supported"), Theme::textFaint, hint, footer));
    return footer;
}

void MarkdownEditor::followDemo(AppState& state)
{
    connect(&state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object, const QVariantMap& details) {
        if (!isVisible())
            return;
        if (name == QLatin1String(demoPreview))
            return setPreviewing(true);
        if (name == QLatin1String(demoType)) {
            setPreviewing(false);
            const QVariant typed = details.value(QStringLiteral("text"));
            const QString addition = typed.typeId() == QMetaType::QString ? typed.toString() : QString();
            const QString whole = m_text + addition;
            return write(whole, whole.size());
        }
        if (name == QLatin1String(MentionState::demo)) {
            if (const std::optional<MentionKey> key = mentionKeyNamed(object.toString()))
                handleKey(*key);
        }
    });
}

void MarkdownEditor::followSignIn(ZezuzozRecords& factory)
{
    connect(&factory, &ZezuzozRecords::factoryChanged, this, &MarkdownEditor::updateUpload);
}

void MarkdownEditor::updateUpload()
{
    ZezuzozRecords* factory = m_services.factory;
    if (!factory || !factory->isSignedIn()) {
        m_textView->setUpload({});
        return;
    }
    QPointer<ZezuzozAttachments> guarded(&factory->attachments());
    m_textView->setUpload([guarded](const PastedFile& file, std::function<void(MarkdownTextView::UploadResult)> done) {
        if (!guarded)
            return done(ZezuzozAPI::Failure(ZezuzozAPI::ClientError{std::string(ZezuzozRequests::notSignedIn)}));
        guarded->upload(file.data, file.name.toStdString(), file.mime.toStdString(), std::move(done));
    });
}

void MarkdownEditor::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_textView->setText(text);
    m_selection = m_textView->selection();
    refresh();
}

void MarkdownEditor::setSelection(TextRange selection)
{
    m_selection = selection;
    m_textView->setSelection(selection);
    refresh();
}

void MarkdownEditor::setPreviewing(bool previewing)
{
    if (previewing == m_previewing)
        return;
    m_previewing = previewing;
    showTab();
    refresh();
}

void MarkdownEditor::showTab()
{
    m_tabs[0]->setChecked(!m_previewing);
    m_tabs[1]->setChecked(m_previewing);
    m_toolbar->setVisible(!m_previewing);
    if (m_previewing)
        if (auto* pane = dynamic_cast<MarkdownPreviewPane*>(m_previewWidget))
            pane->setSource(m_text);
    m_pages->setCurrentIndex(m_previewing ? 1 : 0);
}

void MarkdownEditor::edited(const QString& text)
{
    m_text = text;
    m_selection = m_textView->selection();
    m_placeholder->setVisible(m_text.isEmpty());
    emit textEdited(text);
    refresh();
}

void MarkdownEditor::selectionMoved(TextRange selection)
{
    m_selection = selection;
    refresh();
}

void MarkdownEditor::write(const QString& text, qsizetype cursor)
{
    // Only the part that differs is replaced, so undo and the text's owner see one small edit.
    const QString& before = m_text;
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(before.size(), text.size());
    while (prefix < shorter && before.at(prefix) == text.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && before.at(before.size() - 1 - suffix) == text.at(text.size() - 1 - suffix))
        ++suffix;
    QTextCursor edit(m_textView->document());
    edit.setPosition(prefix);
    edit.setPosition(before.size() - suffix, QTextCursor::KeepAnchor);
    edit.insertText(text.mid(prefix, text.size() - prefix - suffix));
    m_textView->setSelection({cursor, 0});
    selectionMoved(m_textView->selection());
}

void MarkdownEditor::apply(MarkdownFormat format)
{
    const TextInsertion result = applyMarkdownFormat(format, m_text, m_selection);
    write(result.text, result.cursor);
    m_textView->setFocus(Qt::OtherFocusReason);
}

std::optional<MentionQuery> MarkdownEditor::mentionQuery() const
{
    if (m_previewing || m_selection.length != 0 || m_selection.location > m_text.size())
        return std::nullopt;
    return MentionQuery::find(m_text, m_selection.location, m_mention.dismissedAt);
}

std::optional<TaskRefQuery> MarkdownEditor::taskQuery() const
{
    if (m_previewing || m_selection.length != 0 || m_selection.location > m_text.size())
        return std::nullopt;
    return TaskRefQuery::find(m_text, m_selection.location, m_taskRef.dismissedAt);
}

std::vector<Agent> MarkdownEditor::mentionMatches() const
{
    const std::optional<MentionQuery> query = mentionQuery();
    if (!query)
        return {};
    const std::vector<Agent> people =
        m_services.state ? ZezuzozData::people(m_services.state->liveData()) : ZezuzozData::people(LiveData());
    return MentionQuery::matches(people, query->term, pickerRows);
}

std::vector<ZezuzozTask> MarkdownEditor::taskCandidates() const
{
    const std::optional<TaskRefQuery> query = taskQuery();
    if (!query || !m_services.state)
        return {};
    return TaskRefQuery::matches(m_services.state->taskSource().tasks(), query->term, pickerRows);
}

bool MarkdownEditor::handleKey(MentionKey key)
{
    return mentionKey(key) || taskKey(key);
}

bool MarkdownEditor::mentionKey(MentionKey key)
{
    const std::vector<Agent> matches = mentionMatches();
    const int count = int(matches.size());
    const bool consumed = m_mention.handle(key, mentionQuery(), count);
    if (consumed && key == MentionKey::pick)
        pickMention(matches.at(std::size_t(m_mention.row(count))));
    else if (consumed)
        refresh();
    return consumed;
}

bool MarkdownEditor::taskKey(MentionKey key)
{
    const std::vector<ZezuzozTask> candidates = taskCandidates();
    const int count = int(candidates.size());
    const bool consumed = m_taskRef.handle(key, taskQuery(), count);
    if (consumed && key == MentionKey::pick)
        pickTask(candidates.at(std::size_t(m_taskRef.row(count))));
    else if (consumed)
        refresh();
    return consumed;
}

void MarkdownEditor::pickMention(const Agent& person)
{
    const std::optional<MentionQuery> query = mentionQuery();
    if (!query)
        return;
    const TextInsertion result = query->inserting(person, m_text);
    write(result.text, result.cursor);
}

void MarkdownEditor::pickTask(const ZezuzozTask& task)
{
    const std::optional<TaskRefQuery> query = taskQuery();
    if (!query)
        return;
    const TextInsertion result = query->inserting(task, m_text);
    write(result.text, result.cursor);
}

void MarkdownEditor::refresh()
{
    m_placeholder->setVisible(m_text.isEmpty());
    refreshMentionPicker();
    refreshTaskPicker();
    placePickers();
}

void MarkdownEditor::refreshMentionPicker()
{
    const std::optional<MentionQuery> query = mentionQuery();
    const std::optional<qsizetype> at = query ? std::optional(query->range.location) : std::nullopt;
    if (at != m_mentionAt) {
        m_mentionAt = at;
        m_mention.highlighted = 0;
    }
    m_pickers.showPeople(isVisible() ? mentionMatches() : std::vector<Agent>(), m_mention, &MarkdownEditor::pickMention);
}

void MarkdownEditor::refreshTaskPicker()
{
    const std::optional<TaskRefQuery> query = taskQuery();
    const std::optional<qsizetype> at = query ? std::optional(query->range.location) : std::nullopt;
    if (at != m_taskAt) {
        m_taskAt = at;
        m_taskRef.highlighted = 0;
    }
    m_pickers.showTasks(isVisible() ? taskCandidates() : std::vector<ZezuzozTask>(), m_taskRef, &MarkdownEditor::pickTask);
}

QPoint MarkdownEditor::pickerOffset(int editorHeight)
{
    return {pickerInset, editorHeight - pickerOverlap};
}

void MarkdownEditor::placePickers()
{
    m_pickers.place(*this, [this](int) { return pickerOffset(height()); });
}

void MarkdownEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePickers();
    fitPlaceholder();
}

bool MarkdownEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == m_placeholder->parentWidget())
        fitPlaceholder();
    return QWidget::eventFilter(watched, event);
}

// The placeholder wraps inside the writing page, however narrow the editor gets.
void MarkdownEditor::fitPlaceholder()
{
    const int room = std::max(1, m_placeholder->parentWidget()->width() - 2 * placeholderInset.x());
    m_placeholder->resize(room, m_placeholder->heightForWidth(room));
}

void MarkdownEditor::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    placePickers();
}

void MarkdownEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void MarkdownEditor::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_pickers.dropLater();
}

void MarkdownEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Theme::stroke.in(*this), 1));
    painter.setBrush(Theme::cardBG.in(*this));
    painter.drawRoundedRect(frame, editorCornerRadius, editorCornerRadius);
    // The header's band, clipped to the frame's rounded top.
    QPainterPath shape;
    shape.addRoundedRect(frame, editorCornerRadius, editorCornerRadius);
    painter.setClipPath(shape);
    painter.fillRect(QRectF(0, 0, width(), headerHeight + 1), Theme::fillSubtle.in(*this));
}
