#include "GoalEditorView.h"

#include "EditorParts.h"
#include "GoalEditorFields.h"

#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Components/CardFrame.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/CommandPalette.h>

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace GoalEditorPrompts {

// A layer row of a role card; the first, fixed layer sits on a subtle fill.
class LayerRow final : public QWidget {
public:
    LayerRow(bool filled, QWidget* parent) : QWidget(parent), m_filled(filled) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_filled)
            QPainter(this).fillRect(rect(), Theme::fillSubtle.in(*this));
    }

private:
    bool m_filled;
};

QVBoxLayout* layerRow(QVBoxLayout& card, bool filled, int number, const QString& title, ThemedLabel** detail, QWidget* parent)
{
    auto* layer = new LayerRow(filled, parent);
    auto* column = new QVBoxLayout(layer);
    column->setContentsMargins(12, 9, 12, 9);
    column->setSpacing(6);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(ThemedLabel::line(QString::number(number), Theme::textFaint, Theme::font(10.5, QFont::DemiBold), layer));
    heading->addWidget(ThemedLabel::line(title, Theme::textMuted, Theme::font(11.5, QFont::DemiBold), layer));
    *detail = ThemedLabel::line(QString(), Theme::textFaint, Theme::font(11.5), layer);
    heading->addWidget(*detail);
    heading->addStretch(1);
    column->addLayout(heading);
    card.addWidget(layer);
    return column;
}

CapsuleStyle badgeStyle(PromptLayers::Status status)
{
    CapsuleStyle style;
    style.text = status == PromptLayers::Status::addsToOrg      ? QStringLiteral("Adds to org")
                 : status == PromptLayers::Status::onlyAddition ? QStringLiteral("Only addition")
                                                                : QStringLiteral("Not set");
    style.color = status == PromptLayers::Status::addsToOrg      ? Theme::State::planning
                  : status == PromptLayers::Status::onlyAddition ? Theme::State::building
                                                                 : Theme::textMuted;
    style.textSize = 11;
    style.textWeight = QFont::Medium;
    style.padding = 7;
    style.height = 20;
    style.fillOpacity = 0.12;
    return style;
}

QString roleTitle(PromptLayers::Role role)
{
    const std::string_view title = promptRoleText(role).title;
    return QString::fromUtf8(title.data(), qsizetype(title.size()));
}

} // namespace GoalEditorPrompts


QWidget* GoalEditorView::agentInstructions()
{
    using namespace GoalEditor;
    using namespace GoalEditorPrompts;
    auto* holder = new QWidget(this);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    for (std::size_t i = 0; i < PromptLayers::roles.size(); ++i)
        column->addWidget(roleCard(i));
    auto* note = new QHBoxLayout;
    note->setSpacing(6);
    note->addWidget(new SymbolView("arrow.down.to.line"_symbol, Theme::textMuted, 10.5, holder), 0, Qt::AlignTop);
    note->addWidget(ThemedLabel::wrapped(QStringLiteral(
                                             "Goal instructions are appended after the org's; nothing here replaces Tarvo's or the org's prompts."),
                                         Theme::textMuted, Theme::font(11.5), holder),
                    1);
    column->addLayout(note);
    m_fields->promptLock = EditorParts::lockLine(QStringLiteral("goalEditor.promptLock"), &m_fields->promptLockText, holder);
    column->addWidget(m_fields->promptLock);
    return holder;
}

QWidget* GoalEditorView::roleCard(std::size_t index)
{
    using namespace GoalEditor;
    using namespace GoalEditorPrompts;
    const PromptLayers::Role role = PromptLayers::roles[index];
    Fields::RoleCard& parts = m_fields->roles[index];
    auto* frame = new CardFrame(10, Theme::editorBG, Theme::stroke, this);
    frame->setObjectName(QStringLiteral("goalEditor.role.") + QLatin1String(rawValue(role).data(), qsizetype(rawValue(role).size())));
    auto* card = new QVBoxLayout(frame);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(0);
    auto* headerHolder = new QWidget(frame);
    parts.header = new QHBoxLayout(headerHolder);
    parts.header->setContentsMargins(12, 9, 12, 9);
    parts.header->addWidget(ThemedLabel::line(roleTitle(role), Theme::text, Theme::font(13, QFont::DemiBold), headerHolder));
    parts.header->addStretch(1);
    card->addWidget(headerHolder);
    card->addWidget(new Hairline(false, frame));

    ThemedLabel* fixedDetail = nullptr;
    QVBoxLayout* builtIn = layerRow(*card, true, 1, QStringLiteral("Tarvo built-in"), &fixedDetail, frame);
    fixedDetail->setText(QStringLiteral("\u00B7 fixed"));
    builtIn->addWidget(ThemedLabel::wrapped(QStringLiteral("The brief, plan and how to report back. The same for every goal."), Theme::textFaint,
                                            Theme::font(12), frame));
    card->addWidget(new Hairline(false, frame));

    ThemedLabel* orgDetail = nullptr;
    QVBoxLayout* org = layerRow(*card, false, 2, QStringLiteral("Org"), &orgDetail, frame);
    orgDetail->setText(QStringLiteral("\u00B7 read-only here"));
    org->setSpacing(4);
    parts.orgText = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(12), frame);
    parts.orgText->setObjectName(QStringLiteral("orgText"));
    parts.orgText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    org->addWidget(parts.orgText);
    auto* links = new QHBoxLayout;
    links->setSpacing(12);
    parts.showAll = new EditorParts::LinkText(QStringLiteral("Show all"), 11.5, frame);
    parts.showAll->setObjectName(QStringLiteral("showAll"));
    connect(parts.showAll, &QAbstractButton::clicked, this, [this, role] {
        change([&](Form& f) {
            if (!f.expandedOrg.erase(role))
                f.expandedOrg.insert(role);
        });
    });
    links->addWidget(parts.showAll);
    parts.settings = new EditorParts::LinkText(QStringLiteral("Edit in Settings \u2192 Prompts"), 11.5, frame);
    parts.settings->setObjectName(QStringLiteral("editInSettings"));
    connect(parts.settings, &QAbstractButton::clicked, this, &GoalEditorView::openPromptSettings);
    links->addWidget(parts.settings);
    links->addStretch(1);
    org->addLayout(links);
    card->addWidget(new Hairline(false, frame));

    QVBoxLayout* goal = layerRow(*card, false, 3, QStringLiteral("This goal"), &parts.goalDetail, frame);
    parts.goalDetail->setObjectName(QStringLiteral("goalDetail"));
    auto* editorBox = new QWidget(frame);
    auto* editorLayers = new QVBoxLayout(editorBox);
    editorLayers->setContentsMargins(0, 0, 0, 0);
    const std::string_view hint = promptRoleText(role).hint;
    parts.editor = EditorParts::textInput(QStringLiteral("editor"), QString::fromUtf8(hint.data(), qsizetype(hint.size())), editorBox);
    parts.editor->setFont(Theme::font(12.5));
    parts.editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(parts.editor, &QPlainTextEdit::textChanged, this, [this, role, editor = parts.editor] {
        const std::string text = editor->toPlainText().toStdString();
        if (text != roleText(m_form.prompts, role))
            change([&](Form& f) { roleText(f.prompts, role) = text; });
    });
    auto* box = new EditorParts::InputBox(parts.editor, editorBox);
    box->setFixedHeight(64 + 12);
    editorLayers->addWidget(box);
    parts.count = ThemedLabel::line(QString(), Theme::textFaint, Theme::font(11), editorBox);
    parts.count->setObjectName(QStringLiteral("count"));
    editorLayers->addWidget(parts.count, 0, Qt::AlignRight);
    goal->addWidget(editorBox);
    return frame;
}

void GoalEditorView::bindPrompts()
{
    using namespace GoalEditor;
    using namespace GoalEditorPrompts;
    const bool editable = mayEditPrompts();
    const bool admin = me() && me()->role == "admin";
    const std::vector<PromptLayers> all = PromptLayers::all(m_state.factory().prompts(), m_form.prompts);
    for (std::size_t i = 0; i < all.size(); ++i) {
        Fields::RoleCard& parts = m_fields->roles[i];
        const PromptLayers& layers = all[i];
        const PromptLayers::Role role = layers.role;
        if (int(layers.status()) != parts.badgeStatus) {
            if (parts.badge)
                KeyedWidgets::letGo(parts.badge);
            parts.badge = new CapsuleBadge(badgeStyle(layers.status()), parts.header->parentWidget());
            parts.badge->setObjectName(QStringLiteral("badge"));
            parts.badge->setAccessibleName(parts.badge->style().text);
            parts.header->addWidget(parts.badge);
            parts.badgeStatus = int(layers.status());
        }
        const std::optional<std::string> org = layers.org();
        const bool expanded = m_form.expandedOrg.contains(role);
        parts.orgText->setText(org ? QString::fromStdString(*org) : QStringLiteral("None for ") + roleTitle(role).toLower() + QStringLiteral("."));
        parts.orgText->setColor(org ? Theme::textMuted : Theme::textFaint);
        parts.orgText->setMaximumHeight(org && !expanded ? 2 * parts.orgText->fontMetrics().lineSpacing() : QWIDGETSIZE_MAX);
        const QString orgShown = QString::fromStdString(org.value_or(std::string()));
        parts.showAll->setVisible(org && (GoalEditor::characterCount(orgShown) > 120 || orgShown.contains(QLatin1Char('\n'))));
        parts.showAll->setText(expanded ? QStringLiteral("Show less") : QStringLiteral("Show all"));
        parts.settings->setVisible(admin);
        parts.goalDetail->setText(editable ? QStringLiteral("\u00B7 appended") : QStringLiteral("\u00B7 appended \u00B7 read-only"));
        EditorParts::show(*parts.editor, roleText(m_form.prompts, role));
        parts.editor->setReadOnly(!editable);
        parts.editor->setPlaceholderText(editable ? QString::fromUtf8(promptRoleText(role).hint.data(), qsizetype(promptRoleText(role).hint.size()))
                                                  : QStringLiteral("None"));
        if (!editable && !parts.editor->graphicsEffect()) {
            auto* faded = new QGraphicsOpacityEffect(parts.editor);
            faded->setOpacity(0.75);
            parts.editor->setGraphicsEffect(faded);
        } else if (editable && parts.editor->graphicsEffect()) {
            parts.editor->setGraphicsEffect(nullptr);
        }
        const qsizetype typed = GoalEditor::characterCount(parts.editor->toPlainText());
        parts.count->setVisible(typed > 3500);
        parts.count->setText(QString::number(typed) + QStringLiteral(" / 4000"));
        parts.count->setColor(typed > 4000 ? Theme::State::awaitingApproval : Theme::textFaint);
    }
    m_fields->promptLock->setVisible(!editable);
    m_fields->promptLockText->setText(QStringLiteral("Only ") + (editing() ? QString::fromStdString(editing()->lead) : QStringLiteral("its lead"))
                                      + QStringLiteral(" or an admin can change these."));
}

void GoalEditorView::openPromptSettings()
{
    using namespace GoalEditor;
    using namespace GoalEditorPrompts;
    m_state.appDefaults().setString("settingsTab", "prompts");
    if (m_state.palette().openSettings)
        m_state.palette().openSettings();
}
