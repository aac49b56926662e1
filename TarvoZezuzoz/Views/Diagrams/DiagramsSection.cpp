#include "DiagramsSection.h"

#include "DiagramPreview.h"
#include "DiagramPreviews.h"

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Diagrams/DiagramPage.h>
#include <TarvoZezuzoz/Models/HoverCards/DemoClaim.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/ProofLightbox.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskSections.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

using namespace SymbolLiterals;

namespace {

QString diagramText(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

DiagramsSection::DiagramsSection(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID)), m_previews(DiagramPreviews::shared())
{
    setObjectName(QStringLiteral("DiagramsSection"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_cards.emplace(*column);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TaskSection(tr("Diagrams"), content, this));
    m_later = std::make_unique<CoalescedCall>(*this, [this] { refresh(); });
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, [this] { m_later->schedule(); });
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant&, const QVariantMap& details) {
        if (name == QLatin1String(demoOpen) && isVisible() && openFirst())
            DemoClaim::take(details);
    });
    refresh();
}

DiagramsSection::~DiagramsSection() = default;

void DiagramsSection::refresh()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    std::vector<std::string> keys;
    if (task)
        for (const Wire::Diagram& diagram : task->diagrams)
            keys.push_back(m_cards->versioned(diagram.id, std::make_tuple(diagram.title, diagram.source, diagram.notes)));
    m_cards->show(keys, [this, task](const std::string& key) -> QWidget* {
        const auto id = key.substr(0, key.rfind('#'));
        for (const Wire::Diagram& diagram : task->diagrams)
            if (diagram.id == id)
                return card(diagram);
        return nullptr;
    });
}

QWidget* DiagramsSection::card(const Wire::Diagram& diagram)
{
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("diagrams.card"));
    card->setProperty("diagramID", diagramText(diagram.id));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(6);
    header->addWidget(new SymbolView("point.3.connected.trianglepath.dotted"_symbol, Theme::textMuted, 13, card));
    auto* title = new ThemedLabel(diagramText(diagram.title), Theme::text, Theme::font(13, QFont::DemiBold), card);
    title->setObjectName(QStringLiteral("diagrams.title"));
    title->setTextFormat(Qt::PlainText);
    header->addWidget(title);
    auto* id = new ThemedLabel(diagramText(diagram.id), Theme::textFaint, Theme::font(11), card);
    id->setObjectName(QStringLiteral("diagrams.id"));
    id->setTextFormat(Qt::PlainText);
    header->addWidget(id);
    header->addStretch(1);
    auto* open = new QPushButton(tr("Open"), card);
    open->setObjectName(QStringLiteral("diagrams.open"));
    open->setToolTip(tr("Open large: zoom, pan and search (Ctrl+F)"));
    header->addWidget(open);
    column->addLayout(header);

    auto* preview = new DiagramPreview(diagram.source, m_previews, card);
    column->addWidget(preview);

    if (!diagram.notes.empty()) {
        auto* notes = new QVBoxLayout;
        notes->setSpacing(3);
        for (std::size_t n = 0; n < diagram.notes.size(); ++n) {
            auto* note = ThemedLabel::wrapped(tr("%1. %2").arg(n + 1).arg(diagramText(diagram.notes[n])), Theme::textMuted, Theme::font(12), card, QStringLiteral("diagrams.note"));
            note->setTextFormat(Qt::PlainText);
            notes->addWidget(note);
        }
        column->addLayout(notes);
    }
    const Wire::Diagram shown = diagram;
    connect(open, &QPushButton::clicked, this, [this, shown] { this->open(shown, std::nullopt); });
    connect(preview, &DiagramPreview::clicked, this, [this, shown] { this->open(shown, std::nullopt); });
    return card;
}

void DiagramsSection::open(const Wire::Diagram& diagram, const std::optional<std::string>& query)
{
    const QString html = DiagramPage::html(diagram.source, DiagramPage::Mode::viewer, schemeOf(*this) == Scheme::dark, query);
    m_state.showLightbox(ProofLightbox{ProofLightbox::Diagram{html.toStdString(), diagram.title}});
}

bool DiagramsSection::openFirst()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task || task->diagrams.empty())
        return false;
    open(task->diagrams.front(), m_state.appDefaults().string("diagramquery"));
    return true;
}
