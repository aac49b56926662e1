#include "MemoryRow.h"

#include <TarvoKit/Wire/ClientMessageDocs.h>
#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Memory/MemoryFilter.h>
#include <TarvoZezuzoz/Models/Memory/MemoryRowRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>

ThemeColor memoryTint(MemoryRowRules::Tint tint)
{
    using Tint = MemoryRowRules::Tint;
    switch (tint) {
    case Tint::blue:
        return ThemeColor::hex(0x1C7ED6, 0x4DABF7);
    case Tint::green:
        return ThemeColor::hex(0x2F9E44, 0x51CF66);
    case Tint::orange:
        return ThemeColor::hex(0xE8590C, 0xFF922B);
    case Tint::purple:
        return ThemeColor::hex(0x7048E8, 0x9775FA);
    case Tint::grey:
        break;
    }
    return ThemeColor::hex(0x868E96, 0x909296);
}

namespace {

using Tint = MemoryRowRules::Tint;

CapsuleBadge* chip(const std::string& text, ThemeColor color, QWidget* parent)
{
    return new CapsuleBadge(CapsuleStyle{std::nullopt, 0, QString::fromStdString(text), 11, QFont::DemiBold, 0, color, 6, 16, 0.16}, parent);
}

QPushButton* textButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

MemoryRow::MemoryRow(AppState& state, Wire::Memory memory, QWidget* parent)
    : QWidget(parent), m_state(state), m_memory(std::move(memory)), m_header(new QHBoxLayout), m_chips(new QWidget(this)),
      m_actions(new QWidget(this)), m_text(new QLabel(this)), m_editor(new QWidget(this)), m_editText(new QPlainTextEdit(m_editor)),
      m_editKind(new QComboBox(m_editor)), m_editTags(new QLineEdit(m_editor)), m_save(new QPushButton(QStringLiteral("Save"), m_editor)),
      m_task(textButton(QString(), this)), m_provenance(new ThemedLabel(QString(), Theme::textFaint, Theme::font(11), this))
{
    setObjectName(QStringLiteral("MemoryRow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 9, 12, 9);
    column->setSpacing(6);
    m_header->setSpacing(6);
    (new QHBoxLayout(m_chips))->setContentsMargins(0, 0, 0, 0);
    m_chips->layout()->setSpacing(6);
    m_header->addWidget(m_chips);
    m_header->addStretch(1);
    (new QHBoxLayout(m_actions))->setContentsMargins(0, 0, 0, 0);
    m_header->addWidget(m_actions);
    column->addLayout(m_header);
    m_text->setObjectName(QStringLiteral("memory.text"));
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_text);

    auto* editorColumn = new QVBoxLayout(m_editor);
    editorColumn->setContentsMargins(0, 0, 0, 0);
    editorColumn->setSpacing(6);
    m_editText->setObjectName(QStringLiteral("memory.editText"));
    m_editText->setPlaceholderText(QStringLiteral("What to remember"));
    m_editText->setFixedHeight(m_editText->fontMetrics().lineSpacing() * 4 + 12);
    editorColumn->addWidget(m_editText);
    auto* editorRow = new QHBoxLayout;
    editorRow->setSpacing(8);
    m_editKind->setObjectName(QStringLiteral("memory.editKind"));
    m_editKind->setAccessibleName(QStringLiteral("Kind"));
    for (const Wire::MemoryKind& kind : Wire::MemoryKind::allCases())
        m_editKind->addItem(QString::fromStdString(MemoryRowRules::capitalised(kind.rawValue())), QString::fromUtf8(kind.rawValue().data(), qsizetype(kind.rawValue().size())));
    editorRow->addWidget(m_editKind);
    m_editTags->setObjectName(QStringLiteral("memory.editTags"));
    m_editTags->setPlaceholderText(QStringLiteral("Tags, comma separated"));
    m_editTags->setMaximumWidth(220);
    editorRow->addWidget(m_editTags);
    editorRow->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), m_editor);
    cancel->setObjectName(QStringLiteral("memory.cancel"));
    editorRow->addWidget(cancel);
    m_save->setObjectName(QStringLiteral("memory.save"));
    m_save->setDefault(true);
    editorRow->addWidget(m_save);
    editorColumn->addLayout(editorRow);
    column->addWidget(m_editor);
    m_editor->hide();
    connect(cancel, &QPushButton::clicked, this, [this] { setEditing(false); });
    connect(m_save, &QPushButton::clicked, this, &MemoryRow::save);
    connect(m_editText, &QPlainTextEdit::textChanged, this,
            [this] { m_save->setEnabled(!m_editText->toPlainText().trimmed().isEmpty()); });

    auto* footer = new QHBoxLayout;
    footer->setSpacing(4);
    m_task->setObjectName(QStringLiteral("memory.task"));
    connect(m_task, &QPushButton::clicked, this, [this] {
        if (m_memory.source.task)
            m_state.openTask(*m_memory.source.task);
    });
    footer->addWidget(m_task);
    m_provenance->setObjectName(QStringLiteral("memory.provenance"));
    footer->addWidget(m_provenance, 1);
    column->addLayout(footer);
    present();
}

// A list's refresh binds every row it shows: a row whose memory and highlight stay as they were keeps
// its chips and buttons rather than making them again.
void MemoryRow::bind(const Wire::Memory& memory, bool highlighted)
{
    if (highlighted != m_highlighted) {
        m_highlighted = highlighted;
        update();
    }
    if (memory == m_memory)
        return;
    m_memory = memory;
    present();
}

void MemoryRow::present()
{
    const Wire::Memory& memory = m_memory;
    showHeader();
    m_text->setText(QString::fromStdString(memory.text));
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, (memory.status == Wire::MemoryStatus::archived ? Theme::textMuted : Theme::text).in(*this));
    m_text->setPalette(palette);
    m_text->setVisible(!m_editing);
    m_task->setVisible(memory.source.task.has_value());
    if (memory.source.task) {
        m_task->setText(QString::fromStdString(*memory.source.task));
        m_task->setToolTip(QStringLiteral("Open ") + QString::fromStdString(*memory.source.task));
    }
    m_provenance->setText(QString::fromStdString(MemoryFilter::provenance(memory, m_state.clock().wallNow())));
}

void MemoryRow::showHeader()
{
    auto* chips = static_cast<QHBoxLayout*>(m_chips->layout());
    while (QLayoutItem* item = chips->takeAt(0)) {
        KeyedWidgets::letGo(item->widget());
        delete item;
    }
    const auto now = m_state.clock().wallNow();
    chips->addWidget(chip(MemoryRowRules::capitalised(m_memory.kind.rawValue()), memoryTint(MemoryRowRules::kindTint(m_memory.kind)), m_chips));
    if (MemoryRowRules::isStale(m_memory, now))
        chips->addWidget(chip("Stale", memoryTint(Tint::grey), m_chips));
    if (m_memory.status == Wire::MemoryStatus::proposed)
        chips->addWidget(chip("Proposed", ThemeColor::hex(0xE67700, 0xFFD43B), m_chips));
    for (const std::string& tag : m_memory.tags) {
        auto* label = new ThemedLabel(QStringLiteral("#") + QString::fromStdString(tag), Theme::textMuted, Theme::font(11), m_chips);
        label->setObjectName(QStringLiteral("memory.tag"));
        chips->addWidget(label);
    }

    auto* actions = static_cast<QHBoxLayout*>(m_actions->layout());
    while (QLayoutItem* item = actions->takeAt(0)) {
        KeyedWidgets::letGo(item->widget());
        delete item;
    }
    for (MemoryRowRules::Action action : MemoryRowRules::actions(m_memory.status)) {
        using Action = MemoryRowRules::Action;
        static const std::map<Action, QString> titles{{Action::accept, QStringLiteral("Accept")}, {Action::edit, QStringLiteral("Edit")},
                                                       {Action::restore, QStringLiteral("Restore")}, {Action::archive, QStringLiteral("Archive")}};
        QPushButton* button = textButton(titles.at(action), m_actions);
        button->setObjectName(QStringLiteral("memory.action"));
        connect(button, &QPushButton::clicked, this, [this, action] {
            if (action == Action::edit)
                startEditing();
            else
                sendStatus(action == Action::archive ? Wire::MemoryStatus::archived : Wire::MemoryStatus::active);
        });
        actions->addWidget(button);
    }
    m_actions->setVisible(!m_editing);
}

void MemoryRow::startEditing()
{
    m_editText->setPlainText(QString::fromStdString(m_memory.text));
    const QString kind = QString::fromUtf8(m_memory.kind.rawValue().data(), qsizetype(m_memory.kind.rawValue().size()));
    m_editKind->setCurrentIndex(m_editKind->findData(kind));
    m_editTags->setText(QString::fromStdString(MemoryRowRules::joinTags(m_memory.tags)));
    setEditing(true);
    m_editText->setFocus(Qt::OtherFocusReason);
}

void MemoryRow::save()
{
    if (m_editText->toPlainText().trimmed().isEmpty())
        return;
    // A kind no picker row names is sent unchanged unless one was picked.
    const Wire::MemoryKind kind =
        m_editKind->currentIndex() < 0 ? m_memory.kind : Wire::MemoryKind::fromRaw(m_editKind->currentData().toString().toStdString());
    Wire::ClientMessageMemoryEdit edit{m_memory.id, m_editText->toPlainText().toStdString(), kind,
                                       MemoryRowRules::parseTags(m_editTags->text().toStdString()), std::nullopt};
    ZezuzozClient* client = m_state.client();
    // An edit the factory never got stays in the editor, to send again.
    if (client && client->send(edit))
        setEditing(false);
}

void MemoryRow::sendStatus(const Wire::MemoryStatus& status)
{
    if (ZezuzozClient* client = m_state.client())
        client->send(Wire::ClientMessageMemoryStatus{m_memory.id, status});
}

void MemoryRow::setEditing(bool editing)
{
    m_editing = editing;
    m_editor->setVisible(editing);
    m_text->setVisible(!editing);
    m_actions->setVisible(!editing);
}

void MemoryRow::paintEvent(QPaintEvent*)
{
    if (!m_highlighted)
        return;
    QPainter painter(this);
    QColor fill = Theme::accent.in(*this);
    fill.setAlphaF(0.1f);
    painter.fillRect(rect(), fill);
}
