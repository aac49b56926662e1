#include <TarvoZezuzoz/Components/Text/MarkdownTextView.h>

#include <TarvoZezuzoz/Models/AttachmentLinks.h>
#include <TarvoZezuzoz/Models/PastedFiles.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QRandomGenerator>
#include <QTextBlockFormat>
#include <QTextCursor>

#include <optional>

namespace {

constexpr double textSize = 13;
constexpr double lineSpacing = 4;
constexpr int textInset = 12;

std::optional<MentionKey> pickerKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Up:
        return MentionKey::up;
    case Qt::Key_Down:
        return MentionKey::down;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        return MentionKey::pick;
    case Qt::Key_Escape:
        return MentionKey::close;
    default:
        return std::nullopt;
    }
}

}  // namespace

MarkdownTextView::MarkdownTextView(QWidget* parent) : QPlainTextEdit(parent), m_now([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("MarkdownTextView"));
    setFrameShape(QFrame::NoFrame);
    setBackgroundVisible(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(false);
    setUndoRedoEnabled(true);
    setViewportMargins(textInset, textInset, textInset, textInset);
    document()->setDocumentMargin(5);
    styleText();
    spaceLines();
    connect(this, &QPlainTextEdit::textChanged, this, &MarkdownTextView::textChangedHere);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &MarkdownTextView::selectionChangedHere);
    connect(this, &QPlainTextEdit::selectionChanged, this, &MarkdownTextView::selectionChangedHere);
}

// A new document forgets its blocks' spacing; new lines take the spacing of the line they break.
void MarkdownTextView::spaceLines()
{
    QTextBlockFormat spaced;
    spaced.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(spaced);
}

void MarkdownTextView::styleText()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(int(textSize));
    setFont(font);
    applyColors();
}

void MarkdownTextView::applyColors()
{
    const QColor wanted = Theme::text.in(*this);
    if (palette().color(QPalette::Active, QPalette::Text) == wanted && palette().color(QPalette::Base) == Qt::transparent)
        return;
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    Theme::setEnabledColor(colours, QPalette::Text, wanted);
    setPalette(colours);
}

void MarkdownTextView::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

QString MarkdownTextView::text() const
{
    return toPlainText();
}

void MarkdownTextView::setText(const QString& text)
{
    if (text == toPlainText())
        return;
    const TextRange kept = m_lastSelection;
    m_fromHost = true;
    setPlainText(text);
    spaceLines();
    m_fromHost = false;
    setSelection(kept);
}

TextRange MarkdownTextView::selection() const
{
    const QTextCursor cursor = textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void MarkdownTextView::setSelection(TextRange wanted)
{
    const TextRange clamped = PastedFiles::clampedSelection(wanted, toPlainText().size());
    m_lastSelection = clamped;
    if (clamped == selection())
        return;
    QTextCursor cursor(document());
    cursor.setPosition(clamped.location);
    cursor.setPosition(clamped.end(), QTextCursor::KeepAnchor);
    m_fromHost = true;
    setTextCursor(cursor);
    m_fromHost = false;
}

void MarkdownTextView::textChangedHere()
{
    if (m_fromHost)
        return;
    emit textEdited(toPlainText());
    selectionChangedHere();
}

void MarkdownTextView::selectionChangedHere()
{
    if (m_fromHost)
        return;
    const TextRange now = selection();
    if (now == m_lastSelection)
        return;
    m_lastSelection = now;
    emit selectionEdited(now);
}

void MarkdownTextView::keyPressEvent(QKeyEvent* event)
{
    if (routeKey(event)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool MarkdownTextView::routeKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backtab && m_onBacktab) {
        m_onBacktab();
        return true;
    }
    const bool plain = (event->modifiers() & ~(Qt::KeypadModifier)) == Qt::NoModifier;
    const std::optional<MentionKey> key = pickerKey(*event);
    return plain && key && m_onKey && m_onKey(*key);
}

bool MarkdownTextView::canInsertFromMimeData(const QMimeData* source) const
{
    if (m_upload && PastedFile::mayHoldFiles(*source))
        return true;
    return QPlainTextEdit::canInsertFromMimeData(source);
}

void MarkdownTextView::insertFromMimeData(const QMimeData* source)
{
    if (m_upload) {
        const std::vector<PastedFile> files = PastedFile::read(*source, m_now());
        if (!files.empty()) {
            setFocus(Qt::OtherFocusReason);
            attach(files);
            return;
        }
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void MarkdownTextView::followDemo(AppState& state)
{
    connect(&state.script(), &ScriptPlayer::posted, this, [this](const QString& name) {
        if (name != QLatin1String(demoPaste) || !isVisible() || !window()->isVisible())
            return;
        setFocus(Qt::OtherFocusReason);
        paste();
    });
}

QString MarkdownTextView::newToken() const
{
    const QString text = toPlainText();
    QString token;
    do {
        token = QString::number(QRandomGenerator::global()->generate64(), 36);
    } while (m_tokens.contains(token) || text.contains(token));
    return token;
}

void MarkdownTextView::attach(const std::vector<PastedFile>& files)
{
    if (!m_upload || files.empty())
        return;
    QStringList placeholders;
    for (const PastedFile& file : files) {
        const QString token = newToken();
        m_tokens.insert(token);
        placeholders.push_back(AttachmentLinks::uploadPlaceholder(file.name, token));
    }
    textCursor().insertText(PastedFiles::placeholderBlock(toPlainText(), selection(), placeholders));
    QPointer<MarkdownTextView> self(this);
    for (std::size_t index = 0; index < files.size(); ++index) {
        const PastedFile& file = files[index];
        const QString placeholder = placeholders[qsizetype(index)];
        if (!file.refusal.isEmpty()) {
            finish(placeholder, AttachmentLinks::failureNote(file.name, file.refusal));
            continue;
        }
        m_upload(file, [self, placeholder, name = file.name](UploadResult result) {
            if (!self)
                return;
            self->finish(placeholder, result ? AttachmentLinks::attachmentMarkdown(QString::fromStdString(result->name),
                                                                                   QString::fromStdString(result->mime),
                                                                                   QString::fromStdString(result->path))
                                             : AttachmentLinks::failureNote(name, QString::fromStdString(ZezuzozAPI::describe(result.error()))));
        });
    }
}

void MarkdownTextView::finish(const QString& placeholder, const QString& result)
{
    const qsizetype at = toPlainText().indexOf(placeholder);
    if (at < 0)
        return;
    QTextCursor cursor(document());
    cursor.setPosition(at);
    cursor.setPosition(at + placeholder.size(), QTextCursor::KeepAnchor);
    cursor.insertText(result);
}
