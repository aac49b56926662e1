#include <TarvoZezuzoz/Views/Settings/PromptEditor.h>

#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Settings/SettingsRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPlainTextEdit>
#include <QVBoxLayout>

PromptEditor::PromptEditor(const QString& hint, bool editable, int height, bool boxed, QWidget* parent)
    : QWidget(parent), m_hint(hint), m_editable(editable), m_boxed(boxed)
{
    setObjectName(QStringLiteral("PromptEditor"));
    setFixedHeight(height);
    auto* layout = new QVBoxLayout(this);
    const int inset = boxed ? 6 : 0;
    layout->setContentsMargins(inset, inset, inset, inset);
    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("prompt.editor"));
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setFont(Theme::font(12.5));
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->viewport()->setAutoFillBackground(false);
    Theme::clearBase(*m_editor);
    layout->addWidget(m_editor);
    m_counter = ThemedLabel::line(QString(), Theme::textFaint, Theme::font(11), this, QStringLiteral("prompt.counter"));
    m_counter->setContentsMargins(6, 6, 6, 6);
    m_counter->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        refresh();
        emit edited(text());
    });
    setEditable(editable);
}

QString PromptEditor::text() const
{
    return m_editor->toPlainText();
}

void PromptEditor::setText(const QString& text)
{
    if (text == this->text())
        return;
    const QSignalBlocker quiet(m_editor);
    m_editor->setPlainText(text);
    refresh();
}

void PromptEditor::setEditable(bool editable)
{
    m_editable = editable;
    m_editor->setReadOnly(!editable);
    m_editor->setEnabled(editable);
    m_editor->setPlaceholderText(editable ? m_hint : QStringLiteral("None"));
    refresh();
}

void PromptEditor::refresh()
{
    const auto counter = SettingsRules::promptCounter(text().toStdString());
    m_counter->setVisible(counter.has_value());
    if (counter) {
        m_counter->setText(QString::fromStdString(counter->text));
        m_counter->setColor(counter->over ? Theme::State::awaitingApproval : Theme::textFaint);
        m_counter->adjustSize();
        m_counter->move(width() - m_counter->width(), height() - m_counter->height());
        m_counter->raise();
    }
}

void PromptEditor::paintEvent(QPaintEvent*)
{
    if (m_boxed)
        paintCardSurface(*this, 8, Theme::fill, Theme::stroke);
}

void PromptEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refresh();
}

PromptFields::PromptFields(bool editable, int height, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PromptFields"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    for (const SettingsRules::PromptRole& role : SettingsRules::promptRoles()) {
        auto* group = new QVBoxLayout;
        group->setSpacing(4);
        group->addWidget(ThemedLabel::line(QString::fromUtf8(role.label.data(), qsizetype(role.label.size())), Theme::textMuted, Theme::font(12, QFont::Medium), this));
        auto* editor = new PromptEditor(QString::fromUtf8(role.hint.data(), qsizetype(role.hint.size())), editable, height, true, this);
        group->addWidget(editor);
        m_editors.push_back(editor);
        column->addLayout(group);
    }
}
