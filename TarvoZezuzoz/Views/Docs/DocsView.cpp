#include "DocsView.h"

#include "DocRow.h"
#include "NewDocSheet.h"

#include <TarvoKit/Client/FeedState.h>
#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Components/WindowSheet.h>
#include <TarvoZezuzoz/Models/Docs/DemoDoc.h>
#include <TarvoZezuzoz/Models/Docs/DocsIndex.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/NotesAndDocs.h>
#include <TarvoZezuzoz/Components/ClientFollow.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace SymbolLiterals;

DocsView::DocsView(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_schedule(new ClientFollow([this] { refresh(); }, this)),
      m_count(new ThemedLabel(QString(), Theme::textMuted, Theme::font(13), this)),
      m_new(new QPushButton(Icons::icon("plus"_symbol, Theme::text, 12), QStringLiteral("New doc"), this)),
      m_content(new QStackedLayout), m_groups(new QVBoxLayout)
{
    setObjectName(QStringLiteral("DocsView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(28, 52, 28, 14);
    // The page's column has no spacing; the count keeps its own room from the title.
    header->setSpacing(8);
    auto* title = new ThemedLabel(QStringLiteral("Docs"), Theme::text, Theme::font(20, QFont::DemiBold), this);
    title->setObjectName(QStringLiteral("docs.title"));
    header->addWidget(title);
    m_count->setObjectName(QStringLiteral("docs.count"));
    header->addWidget(m_count);
    header->addStretch(1);
    m_new->setObjectName(QStringLiteral("docs.new"));
    connect(m_new, &QPushButton::clicked, this, &DocsView::openSheet);
    header->addWidget(m_new);
    column->addLayout(header);

    auto* emptyHolder = new QWidget(this);
    auto* centre = new QVBoxLayout(emptyHolder);
    centre->addStretch(1);
    auto* empty = new EmptyStateView(EmptyState{QStringLiteral("No docs yet"), "doc.richtext"_symbol,
                                                QStringLiteral("Plans, specs and notes your team writes together."), std::nullopt,
                                                std::nullopt},
                                     emptyHolder);
    empty->setObjectName(QStringLiteral("docs.empty"));
    centre->addWidget(empty, 0, Qt::AlignHCenter);
    centre->addStretch(1);
    m_content->addWidget(emptyHolder);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("docs.scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(18, 0, 18, 24);
    m_groups->setSpacing(2);
    listColumn->addLayout(m_groups);
    listColumn->addStretch(1);
    scroll->setWidget(list);
    m_content->addWidget(scroll);
    column->addLayout(m_content, 1);

    connect(&m_state.notesAndDocs(), &NotesAndDocs::docsChanged, m_schedule, &ClientFollow::schedule);
    m_schedule->follow(m_state.factory(), {&ZezuzozRecords::statusChanged, &ZezuzozRecords::factoryChanged,
                                              &ZezuzozRecords::goalsChanged, &ZezuzozRecords::docsChanged});
    refresh();
}

void DocsView::flush()
{
    m_schedule->flush();
}

DocRow* DocsView::row(const std::string& id) const
{
    const auto found = m_rows.find(id);
    return found == m_rows.end() ? nullptr : found->second;
}

void DocsView::openSheet()
{
    if (!m_state.factory().isSignedIn() || m_sheet)
        return;
    auto* sheet = new NewDocSheet(m_state, std::nullopt);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet = sheet;
    WindowSheet::present(*sheet, *window());
}

void DocsView::takeRequest()
{
    if (!m_state.notesAndDocs().creatingDoc())
        return;
    m_state.notesAndDocs().setCreatingDoc(false);
    openSheet();
}

void DocsView::refresh()
{
    takeRequest();
    const ZezuzozRecords& factory = m_state.factory();
    const bool signedIn = factory.isSignedIn();
    const std::vector<Wire::Doc> docs = signedIn ? FeedState::activeDocs(factory.feed().docs()) : std::vector<Wire::Doc>{DemoDoc::doc()};
    m_count->setText(QString::number(docs.size()));
    m_new->setEnabled(signedIn);
    m_new->setToolTip(signedIn ? QStringLiteral("New doc") : QStringLiteral("Sign in to make docs"));
    m_content->setCurrentIndex(docs.empty() ? 0 : 1);

    while (QLayoutItem* item = m_groups->takeAt(0))
        delete item;
    for (QWidget* header : m_headers)
        KeyedWidgets::letGo(header);
    m_headers.clear();
    std::map<std::string, DocRow*> kept;
    const DocsIndex::Goals goals{signedIn, &factory.feed().goals()};
    for (const DocsIndex::Group& group : DocsIndex::grouped(docs, goals)) {
        auto* heading = new ThemedLabel(QString::fromStdString(group.title).toUpper(), Theme::textFaint, Theme::font(10.5, QFont::DemiBold),
                                        m_groups->parentWidget());
        heading->setObjectName(QStringLiteral("docs.group"));
        heading->setContentsMargins(10, 16, 10, 4);
        m_headers.push_back(heading);
        m_groups->addWidget(heading);
        for (const Wire::Doc& doc : group.docs) {
            DocRow* docRow = row(doc.id);
            if (docRow)
                docRow->bind(doc);
            else
                docRow = new DocRow(m_state, doc, m_groups->parentWidget());
            kept[doc.id] = docRow;
            m_groups->addWidget(docRow);
        }
    }
    for (const auto& [id, docRow] : m_rows)
        if (!kept.contains(id))
            KeyedWidgets::letGo(docRow);
    m_rows = std::move(kept);
}
