#include "MemoryEditor.h"

#include <TarvoZezuzoz/Components/GrowingTextField.h>
#include <TarvoZezuzoz/Models/Memory/MemoryRowRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QComboBox>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>
#include <initializer_list>

namespace {

constexpr int editorSpacing = 6;
constexpr int controlsHeight = 28;
constexpr int fewestLines = 2;
constexpr int mostLines = 6;

QString kindValue(const Wire::MemoryKind& kind)
{
    return QString::fromUtf8(kind.rawValue().data(), qsizetype(kind.rawValue().size()));
}

// The field at its fewest lines, each as tall as the text layout makes it (the font's spacing rounded
// up to a whole pixel), with the frame, margins and room below the text that the field adds.
int textBoxHeight()
{
    return int(std::ceil(QFontMetricsF(Theme::uiFont()).lineSpacing())) * fewestLines + 14;
}

} // namespace

int MemoryEditor::roomHeight()
{
    return textBoxHeight() + editorSpacing + controlsHeight;
}

MemoryEditor::MemoryEditor(const MemoryDraft& draft, QWidget* parent)
    : QWidget(parent), m_text(new QPlainTextEdit(this)), m_kind(new QComboBox(this)), m_tags(new QLineEdit(this)),
      m_save(new QPushButton(QStringLiteral("Save"), this)), m_unlistedKind(draft.kind)
{
    setObjectName(QStringLiteral("memory.editor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(editorSpacing);
    m_text->setObjectName(QStringLiteral("memory.editText"));
    m_text->setFont(Theme::uiFont());
    m_text->setPlaceholderText(QStringLiteral("What to remember"));
    m_text->setTabChangesFocus(true);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setPlainText(draft.text);
    GrowingTextField::fit(*m_text, fewestLines, mostLines);
    m_text->installEventFilter(this);
    column->addWidget(m_text);
    auto* controls = new QHBoxLayout;
    controls->setSpacing(8);
    m_kind->setObjectName(QStringLiteral("memory.editKind"));
    m_kind->setAccessibleName(QStringLiteral("Kind"));
    for (const Wire::MemoryKind& kind : Wire::MemoryKind::allCases())
        m_kind->addItem(QString::fromStdString(MemoryRowRules::capitalised(kind.rawValue())), kindValue(kind));
    m_kind->setCurrentIndex(m_kind->findData(kindValue(draft.kind)));
    controls->addWidget(m_kind);
    m_tags->setObjectName(QStringLiteral("memory.editTags"));
    m_tags->setPlaceholderText(QStringLiteral("Tags, comma separated"));
    m_tags->setMaximumWidth(220);
    m_tags->setText(draft.tags);
    controls->addWidget(m_tags);
    controls->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("memory.cancel"));
    controls->addWidget(cancel);
    m_save->setObjectName(QStringLiteral("memory.save"));
    m_save->setDefault(true);
    controls->addWidget(m_save);
    for (QWidget* control : std::initializer_list<QWidget*>{m_kind, m_tags, cancel, m_save})
        control->setFixedHeight(controlsHeight);
    column->addLayout(controls);
    showSaveable();

    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        showSaveable();
        fitText();
        emit edited(this->draft());
    });
    connect(m_kind, &QComboBox::activated, this, [this] { emit edited(this->draft()); });
    connect(m_tags, &QLineEdit::textChanged, this, [this] { emit edited(this->draft()); });
    connect(m_tags, &QLineEdit::returnPressed, this, &MemoryEditor::saveAsked);
    connect(cancel, &QPushButton::clicked, this, &MemoryEditor::cancelled);
    connect(m_save, &QPushButton::clicked, this, &MemoryEditor::saveAsked);
}

MemoryDraft MemoryEditor::draft() const
{
    const Wire::MemoryKind kind =
        m_kind->currentIndex() < 0 ? m_unlistedKind : Wire::MemoryKind::fromRaw(m_kind->currentData().toString().toStdString());
    return {m_text->toPlainText(), kind, m_tags->text()};
}

void MemoryEditor::focusText()
{
    m_text->setFocus(Qt::OtherFocusReason);
}

int MemoryEditor::room() const
{
    return m_text->minimumHeight() + editorSpacing + controlsHeight;
}

void MemoryEditor::fitText()
{
    GrowingTextField::fit(*m_text, fewestLines, mostLines);
    if (room() == m_room)
        return;
    m_room = room();
    emit roomChanged(m_room);
}

void MemoryEditor::showSaveable()
{
    m_save->setEnabled(!m_text->toPlainText().trimmed().isEmpty());
}

// Return in the text starts a new line of the memory; Ctrl+Return there saves, as Return does in the
// tags field. Escape anywhere in the editor is "Cancel". A new width wraps the text again: the field
// is fitted once it has laid its text out at that width, after the event.
bool MemoryEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (resize->size().width() != resize->oldSize().width())
            QMetaObject::invokeMethod(this, &MemoryEditor::fitText, Qt::QueuedConnection);
    }
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers().testFlag(Qt::ControlModifier)) {
            if (m_save->isEnabled())
                emit saveAsked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MemoryEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        emit cancelled();
        return;
    }
    QWidget::keyPressEvent(event);
}
