#include "GoalEditorView.h"

#include "EditorParts.h"
#include "GoalEditorFields.h"

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/CardFrame.h>
#include <TarvoZezuzoz/Components/ChromeButton.h>
#include <TarvoZezuzoz/Components/GrowingTextField.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/Avatar/MemberAvatar.h>
#include <TarvoZezuzoz/Components/SegmentWell.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>

#include <QButtonGroup>
#include <QColorDialog>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace GoalEditorSections {

QString qtext(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A labelled input: the label, the boxed input, and its problem line under it.
QWidget* field(const QString& title, QWidget* input, ThemedLabel** problem, std::optional<int> width, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(ThemedLabel::line(title, Theme::textMuted, Theme::font(12, QFont::Medium), holder));
    column->addWidget(new EditorParts::InputBox(input, holder));
    if (problem) {
        *problem = ThemedLabel::wrapped(QString(), Theme::State::cancelled, Theme::font(11.5), holder);
        column->addWidget(*problem);
    }
    if (width)
        holder->setFixedWidth(*width);
    return holder;
}

QHBoxLayout* row(QWidget* parent, int spacing)
{
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(spacing);
    Q_UNUSED(parent);
    return line;
}

QWidget* boxed(QWidget* input, int width, QWidget* parent)
{
    auto* box = new EditorParts::InputBox(input, parent);
    box->setFixedWidth(width);
    return box;
}

void showProblem(ThemedLabel& line, const std::optional<std::string>& problem)
{
    line.setVisible(problem.has_value());
    line.setText(qtext(problem.value_or(std::string())));
}

QToolButton* menuButton(const QString& objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMenu(new QMenu(button));
    return button;
}

// One repository of the picker: a check box, the name and where it lives, and "Default" or
// "Make default" once chosen. A click anywhere on it chooses or drops the repository.
class RepoRow final : public QWidget {
public:
    RepoRow(const Wire::OrgRepo& repo, bool chosen, bool isDefault, std::function<void()> toggle, std::function<void()> makeDefault,
            QWidget* parent)
        : QWidget(parent), m_toggle(std::move(toggle))
    {
        setObjectName(QStringLiteral("goalEditor.repo.") + QString::fromStdString(repo.name));
        setFixedHeight(44);
        setCursor(Qt::PointingHandCursor);
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(10, 0, 10, 0);
        line->setSpacing(10);
        line->addWidget(new SymbolView(chosen ? "checkmark.square.fill"_symbol : "square"_symbol, chosen ? Theme::accent : Theme::textFaint, 14, this));
        auto* owner = new MemberAvatar(RepoList::owner(repo), 22, this);
        owner->setObjectName(QStringLiteral("owner"));
        line->addWidget(owner);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto* first = new QHBoxLayout;
        first->setSpacing(6);
        auto* name = new ThemedLabel(QString::fromStdString(repo.name), Theme::text, Theme::monospacedFont(12.5), this);
        name->setObjectName(QStringLiteral("name"));
        first->addWidget(name);
        auto* where = new SymbolView(repo.isPrivate ? "lock"_symbol : "globe"_symbol, Theme::textFaint, 10, this);
        where->setToolTip(repo.isPrivate ? QStringLiteral("Private") : QStringLiteral("Public"));
        first->addWidget(where);
        if (repo.defaultBranch)
            first->addWidget(ThemedLabel::line(QString::fromStdString(*repo.defaultBranch), Theme::textFaint, Theme::font(11), this));
        first->addStretch(1);
        texts->addLayout(first);
        if (repo.description) {
            auto* description = ThemedLabel::elided(QString::fromStdString(*repo.description), Theme::textFaint, Theme::font(11.5), this);
            description->setToolTip(description->text());
            texts->addWidget(description);
        }
        line->addLayout(texts, 1);
        if (chosen && isDefault) {
            auto* mark = ThemedLabel::line(QStringLiteral("Default"), Theme::textMuted, Theme::font(11, QFont::Medium), this);
            mark->setObjectName(QStringLiteral("default"));
            line->addWidget(mark);
        } else if (chosen) {
            auto* link = new EditorParts::LinkText(QStringLiteral("Make default"), 11, this);
            link->setObjectName(QStringLiteral("makeDefault"));
            connect(link, &QAbstractButton::clicked, this, std::move(makeDefault));
            line->addWidget(link);
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_toggle();
    }

private:
    std::function<void()> m_toggle;
};

// A segment of the source switch: the chosen one raised on the card's colour.
ChromeButton::Face sourceFace(GoalEditor::Source source, bool selected)
{
    return ChromeButton::segment(qtext(GoalEditor::sourceLabel(source)), selected);
}

std::string choiceKey(const GoalEditor::Form& form)
{
    return form.repo;
}

} // namespace GoalEditorSections

namespace GoalEditorFields {

QColor swatchColor(const GoalColors::Choice& choice)
{
    const std::optional<std::string> hex = GoalEditor::readHex(GoalEditor::hexOf(choice));
    return hex ? QColor(QString::fromStdString(*hex)) : QColor(Qt::gray);
}

QWidget* previewChip(GoalEditorView::Fields& fields, QWidget* parent)
{
    auto* chip = new CardFrame(7, Theme::sidebarBG, Theme::stroke, parent);
    chip->setObjectName(QStringLiteral("goalEditor.preview"));
    chip->setFixedHeight(26);
    auto* line = new QHBoxLayout(chip);
    line->setContentsMargins(10, 0, 10, 0);
    line->setSpacing(8);
    fields.previewDisc = new EditorParts::ColorDisc(9, chip);
    line->addWidget(fields.previewDisc);
    fields.previewName = ThemedLabel::line(QString(), Theme::text, Theme::font(12.5, QFont::Medium), chip);
    fields.previewName->setObjectName(QStringLiteral("goalEditor.preview.name"));
    line->addWidget(fields.previewName);
    fields.previewID = new ThemedLabel(QString(), Theme::textMuted, Theme::monospacedFont(11), chip);
    fields.previewID->setObjectName(QStringLiteral("goalEditor.preview.id"));
    line->addWidget(fields.previewID);
    return chip;
}

} // namespace GoalEditorFields


QWidget* GoalEditorView::basics()
{
    using namespace GoalEditor;
    using namespace GoalEditorSections;
    auto* holder = new QWidget(this);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    QHBoxLayout* first = row(holder, 12);
    m_fields->name = EditorParts::lineInput(QStringLiteral("goalEditor.name"), QStringLiteral("Auth overhaul"), holder);
    connect(m_fields->name, &QLineEdit::textEdited, this, [this](const QString& text) { change([&](Form& f) { setName(f, text.toStdString()); }); });
    first->addWidget(field(QStringLiteral("Name"), m_fields->name, &m_fields->nameProblem, std::nullopt, holder), 1, Qt::AlignTop);
    m_fields->prefix = EditorParts::lineInput(QStringLiteral("goalEditor.prefix"), QStringLiteral("ATL"), holder);
    connect(m_fields->prefix, &QLineEdit::textEdited, this, [this](const QString& text) {
        change([&](Form& f) { setPrefix(f, text.toStdString()); });
        const int cursor = m_fields->prefix->cursorPosition();
        m_fields->prefix->setText(QString::fromStdString(m_form.prefix));
        m_fields->prefix->setCursorPosition(cursor);
    });
    first->addWidget(field(QStringLiteral("Task ids"), m_fields->prefix, &m_fields->prefixProblem, 130, holder), 0, Qt::AlignTop);
    column->addLayout(first);
    m_fields->summary = EditorParts::textInput(QStringLiteral("goalEditor.summary"),
                                               QStringLiteral("Move every surface to passkeys ahead of the security review."), holder);
    connect(m_fields->summary, &QPlainTextEdit::textChanged, this, [this] {
        const std::string text = m_fields->summary->toPlainText().toStdString();
        GrowingTextField::fit(*m_fields->summary, 2, 4);
        if (text != m_form.summary)
            change([&](Form& f) { f.summary = text; });
    });
    GrowingTextField::fit(*m_fields->summary, 2, 4);
    column->addWidget(field(QStringLiteral("What it's for"), m_fields->summary, nullptr, std::nullopt, holder));
    return holder;
}

void GoalEditorView::bindBasics()
{
    using namespace GoalEditor;
    using namespace GoalEditorSections;
    EditorParts::show(*m_fields->name, m_form.name);
    EditorParts::show(*m_fields->prefix, m_form.prefix);
    EditorParts::show(*m_fields->summary, m_form.summary);
    showProblem(*m_fields->nameProblem, problem(m_form, Field::name));
    showProblem(*m_fields->prefixProblem, problem(m_form, Field::prefix));
}

QWidget* GoalEditorView::code()
{
    using namespace GoalEditor;
    using namespace GoalEditorSections;
    auto* holder = new QWidget(this);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* sourceRow = new QHBoxLayout;
    sourceRow->setSpacing(0);
    auto* track = new SegmentWell(7, holder);
    track->setObjectName(QStringLiteral("goalEditor.source"));
    track->setAccessibleName(QStringLiteral("Where the code lives"));
    track->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* segments = new QHBoxLayout(track);
    segments->setContentsMargins(2, 2, 2, 2);
    segments->setSpacing(2);
    auto* group = new QButtonGroup(track);
    for (const Source source : {Source::folder, Source::repo}) {
        auto* segment = new ChromeButton(sourceFace(source, false), track);
        segment->setObjectName(source == Source::folder ? QStringLiteral("goalEditor.source.folder") : QStringLiteral("goalEditor.source.repo"));
        segment->setCheckable(true);
        group->addButton(segment);
        connect(segment, &QAbstractButton::clicked, this, [this, source] { change([&](Form& f) { f.source = source; }); });
        m_fields->sources[std::size_t(source)] = segment;
        segments->addWidget(segment);
    }
    sourceRow->addWidget(track);
    sourceRow->addStretch(1);
    column->addLayout(sourceRow);

    auto makeBase = [this, holder](std::size_t index, const QString& placeholder) {
        QLineEdit* base = EditorParts::lineInput(QStringLiteral("goalEditor.base.") + QString::number(index), placeholder, holder);
        connect(base, &QLineEdit::textEdited, this, [this](const QString& text) { change([&](Form& f) { f.base = text.toStdString(); }); });
        m_fields->bases[index] = base;
        return base;
    };
    m_fields->folderRow = new QWidget(holder);
    QHBoxLayout* folderLine = row(m_fields->folderRow, 12);
    m_fields->folderRow->setLayout(folderLine);
    m_fields->folder = EditorParts::lineInput(QStringLiteral("goalEditor.folder"), QStringLiteral("~/Projects/diziz"), m_fields->folderRow);
    connect(m_fields->folder, &QLineEdit::textEdited, this, [this](const QString& text) { change([&](Form& f) { setFolder(f, text.toStdString()); }); });
    folderLine->addWidget(new EditorParts::InputBox(m_fields->folder, m_fields->folderRow), 1);
    folderLine->addWidget(boxed(makeBase(0, QStringLiteral("Base branch (default)")), 190, m_fields->folderRow));
    column->addWidget(m_fields->folderRow);

    m_fields->repoRow = new QWidget(holder);
    QHBoxLayout* repoLine = row(m_fields->repoRow, 12);
    m_fields->repoRow->setLayout(repoLine);
    m_fields->repoText = EditorParts::lineInput(QStringLiteral("goalEditor.repoText"), QStringLiteral("acme/api, acme/web"), m_fields->repoRow);
    connect(m_fields->repoText, &QLineEdit::textEdited, this, [this](const QString& text) { change([&](Form& f) { setRepo(f, text.toStdString()); }); });
    repoLine->addWidget(new EditorParts::InputBox(m_fields->repoText, m_fields->repoRow), 1);
    repoLine->addWidget(boxed(makeBase(1, QStringLiteral("Base branch (default)")), 190, m_fields->repoRow));
    column->addWidget(m_fields->repoRow);

    column->addWidget(repoPicker());
    m_fields->pickerBase = boxed(makeBase(2, QStringLiteral("Base branch (each repo's default)")), 240, holder);
    column->addWidget(m_fields->pickerBase);
    m_fields->codeProblem = ThemedLabel::wrapped(QString(), Theme::State::cancelled, Theme::font(11.5), holder);
    m_fields->codeProblem->setObjectName(QStringLiteral("goalEditor.codeProblem"));
    column->addWidget(m_fields->codeProblem);
    m_fields->codeHelp = ThemedLabel::wrapped(QString(), Theme::textFaint, Theme::font(11.5), holder);
    m_fields->codeHelp->setObjectName(QStringLiteral("goalEditor.codeHelp"));
    column->addWidget(m_fields->codeHelp);
    return holder;
}

QWidget* GoalEditorView::repoPicker()
{
    using namespace GoalEditor;
    using namespace GoalEditorSections;
    m_fields->picker = new QWidget(this);
    m_fields->picker->setObjectName(QStringLiteral("goalEditor.picker"));
    auto* column = new QVBoxLayout(m_fields->picker);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* search = new QWidget(m_fields->picker);
    auto* searchLine = new QHBoxLayout(search);
    searchLine->setContentsMargins(0, 0, 0, 0);
    searchLine->setSpacing(6);
    searchLine->addWidget(new SymbolView("magnifyingglass"_symbol, Theme::textMuted, 12, search));
    m_fields->repoFilter = EditorParts::lineInput(QStringLiteral("goalEditor.repoFilter"), QString(), search);
    connect(m_fields->repoFilter, &QLineEdit::textEdited, this, [this](const QString& text) { change([&](Form& f) { f.repoFilter = text.toStdString(); }); });
    searchLine->addWidget(m_fields->repoFilter, 1);
    auto* clear = new QToolButton(search);
    clear->setObjectName(QStringLiteral("goalEditor.repoFilter.clear"));
    clear->setAutoRaise(true);
    clear->setToolTip(QStringLiteral("Clear the search"));
    clear->setIcon(Icons::icon("xmark.circle.fill"_symbol, Theme::textFaint.in(Scheme::light), 12));
    connect(clear, &QToolButton::clicked, this, [this] { change([](Form& f) { f.repoFilter.clear(); }); });
    m_fields->clearFilter = clear;
    searchLine->addWidget(clear);
    auto* searchBox = new EditorParts::InputBox(search, m_fields->picker);
    searchBox->setFixedHeight(26 + 8);
    column->addWidget(searchBox);
    m_fields->repoList = new QScrollArea(m_fields->picker);
    m_fields->repoList->setObjectName(QStringLiteral("goalEditor.repoList"));
    m_fields->repoList->setWidgetResizable(true);
    m_fields->repoList->setFrameShape(QFrame::NoFrame);
    m_fields->repoList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rows = new QWidget(m_fields->repoList);
    m_fields->repoRows = new QVBoxLayout(rows);
    m_fields->repoRows->setContentsMargins(0, 0, 0, 0);
    m_fields->repoRows->setSpacing(0);
    m_fields->repoRows->addStretch(1);
    m_fields->repoList->setWidget(rows);
    m_fields->repoList->viewport()->setAutoFillBackground(false);
    rows->setAutoFillBackground(false);
    auto* listBox = new EditorParts::InputBox(m_fields->repoList, m_fields->picker);
    listBox->layout()->setContentsMargins(1, 1, 1, 1);
    column->addWidget(listBox);
    return m_fields->picker;
}

void GoalEditorView::bindCode()
{
    using namespace GoalEditor;
    using namespace GoalEditorSections;
    const bool repoSource = m_form.source == Source::repo;
    const std::vector<Wire::OrgRepo> orgRepos = m_state.factory().feed().repos();
    for (const Source source : {Source::folder, Source::repo}) {
        ChromeButton* segment = m_fields->sources[std::size_t(source)];
        segment->setChecked(source == m_form.source);
        segment->setFace(sourceFace(source, source == m_form.source));
    }
    m_fields->folderRow->setVisible(!repoSource);
    m_fields->repoRow->setVisible(repoSource && orgRepos.empty());
    m_fields->picker->setVisible(repoSource && !orgRepos.empty());
    m_fields->pickerBase->setVisible(repoSource && !orgRepos.empty());
    EditorParts::show(*m_fields->folder, m_form.folder);
    EditorParts::show(*m_fields->repoText, m_form.repo);
    for (QLineEdit* base : m_fields->bases)
        EditorParts::show(*base, m_form.base);
    showProblem(*m_fields->codeProblem, problem(m_form, Field::code));
    m_fields->codeHelp->setText(!repoSource       ? QStringLiteral("The same path on each machine that works on it. Tasks branch from origin/<base> in their own worktrees.")
                                : orgRepos.empty() ? QStringLiteral("One or more repos, the first the default. Add the org's in Settings \u2192 Repositories to pick from them.")
                                                   : QStringLiteral("Each task changes one of these; work across them becomes linked tasks. Machines use their own "
                                                                    "checkouts, or clone."));
    if (m_fields->picker->isVisibleTo(this))
        bindRepoRows();
}

void GoalEditorView::bindRepoRows()
{
    using namespace GoalEditor;
    using namespace GoalEditorSections;
    const std::vector<Wire::OrgRepo> orgRepos = m_state.factory().feed().repos();
    EditorParts::show(*m_fields->repoFilter, m_form.repoFilter);
    m_fields->repoFilter->setPlaceholderText(QString::fromStdString(RepoList::searchPlaceholder(orgRepos.size())));
    m_fields->clearFilter->setVisible(!m_form.repoFilter.empty());
    const std::vector<RepoList::Entry> entries =
        RepoList::entries(orgRepos, m_form.repoFilter, [this](const Wire::OrgRepo& repo) { return isChosen(m_form, repo.name); });
    m_fields->repoList->setFixedHeight(RepoList::listHeight(entries));
    m_fields->repoList->parentWidget()->setFixedHeight(RepoList::listHeight(entries) + 2);
    if (entries == m_fields->shownEntries && choiceKey(m_form) == m_fields->shownChoice)
        return;
    m_fields->shownEntries = entries;
    m_fields->shownChoice = choiceKey(m_form);
    QWidget* rows = m_fields->repoList->widget();
    EditorParts::letGoRows(*m_fields->repoRows, 1);
    int at = 0;
    for (const RepoList::Entry& entry : entries) {
        QWidget* made = nullptr;
        if (const auto* heading = std::get_if<RepoList::OwnerEntry>(&entry)) {
            made = ThemedLabel::line(QString::fromStdString(heading->owner), Theme::textMuted, Theme::font(11, QFont::DemiBold), rows);
            made->setContentsMargins(10, 0, 10, 0);
            made->setFixedHeight(26);
        } else if (const auto* none = std::get_if<RepoList::NoMatchesEntry>(&entry)) {
            made = ThemedLabel::line(QStringLiteral("No repos match \u2018") + QString::fromStdString(none->query) + QStringLiteral("\u2019"),
                                     Theme::textFaint, Theme::font(12), rows);
            made->setObjectName(QStringLiteral("goalEditor.repo.noMatches"));
            made->setContentsMargins(10, 0, 10, 0);
            made->setFixedHeight(26);
        } else {
            const std::string name = std::get<RepoList::RepoEntry>(entry).repo.name;
            made = new RepoRow(std::get<RepoList::RepoEntry>(entry).repo, isChosen(m_form, name), isDefault(m_form, name),
                               [this, name] { change([&](Form& f) { toggleRepo(f, name); }); },
                               [this, name] { change([&](Form& f) { GoalEditor::makeDefault(f, name); }); }, rows);
        }
        m_fields->repoRows->insertWidget(at++, made);
    }
}

QWidget* GoalEditorView::teamAndDue()
{
    auto* holder = new QWidget(this);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addLayout(buildLead(*holder));
    column->addLayout(buildTeam(*holder));
    column->addLayout(buildDue(*holder));
    return holder;
}

QLayout* GoalEditorView::buildLead(QWidget& holder)
{
    using namespace GoalEditorSections;
    auto* lead = new QVBoxLayout;
    lead->setSpacing(6);
    lead->addWidget(ThemedLabel::line(QStringLiteral("Lead"), Theme::textMuted, Theme::font(12, QFont::Medium), &holder));
    m_fields->leadRow = row(&holder, 10);
    m_fields->leadMenu = menuButton(QStringLiteral("goalEditor.lead"), &holder);
    connect(m_fields->leadMenu->menu(), &QMenu::aboutToShow, this, &GoalEditorView::offerLeads);
    m_fields->leadRow->addWidget(m_fields->leadMenu);
    m_fields->leadRow->addWidget(ThemedLabel::wrapped(QStringLiteral("Who it's for: they can change its agent instructions, accept risk and archive it."),
                                                      Theme::textFaint, Theme::font(11.5), &holder),
                                 1);
    lead->addLayout(m_fields->leadRow);
    m_fields->leadLock = EditorParts::lockLine(QStringLiteral("goalEditor.leadLock"), &m_fields->leadLockText, &holder);
    lead->addWidget(m_fields->leadLock);
    return lead;
}

QLayout* GoalEditorView::buildTeam(QWidget& holder)
{
    using namespace GoalEditor;
    using namespace GoalEditorSections;
    auto* teamBlock = new QVBoxLayout;
    teamBlock->setSpacing(6);
    teamBlock->addWidget(ThemedLabel::line(QStringLiteral("Team"), Theme::textMuted, Theme::font(12, QFont::Medium), &holder));
    QHBoxLayout* teamLine = row(&holder, 10);
    m_fields->teamMenu = menuButton(QStringLiteral("goalEditor.teamMenu"), &holder);
    connect(m_fields->teamMenu->menu(), &QMenu::aboutToShow, this, &GoalEditorView::offerTeams);
    teamLine->addWidget(m_fields->teamMenu);
    m_fields->team = EditorParts::lineInput(QStringLiteral("goalEditor.team"), QStringLiteral("GitHub team, e.g. platform"), &holder);
    connect(m_fields->team, &QLineEdit::textEdited, this, [this](const QString& text) { change([&](Form& f) { f.team = text.toStdString(); }); });
    m_fields->teamInput = boxed(m_fields->team, 220, &holder);
    teamLine->addWidget(m_fields->teamInput);
    teamLine->addWidget(ThemedLabel::wrapped(QStringLiteral("Its members follow it, so it's in their sidebars. Anyone can still find it in All goals."),
                                             Theme::textFaint, Theme::font(11.5), &holder),
                        1);
    teamBlock->addLayout(teamLine);
    return teamBlock;
}

QLayout* GoalEditorView::buildDue(QWidget& holder)
{
    using namespace GoalEditor;
    using namespace GoalEditorSections;
    auto* dueBlock = new QVBoxLayout;
    dueBlock->setSpacing(6);
    dueBlock->addWidget(ThemedLabel::line(QStringLiteral("Due date"), Theme::textMuted, Theme::font(12, QFont::Medium), &holder));
    QHBoxLayout* dueLine = row(&holder, 10);
    m_fields->dueMenu = menuButton(QStringLiteral("goalEditor.due"), &holder);
    connect(m_fields->dueMenu->menu(), &QMenu::aboutToShow, this, &GoalEditorView::offerDue);
    dueLine->addWidget(m_fields->dueMenu);
    m_fields->duePicker = new QDateEdit(&holder);
    m_fields->duePicker->setObjectName(QStringLiteral("goalEditor.duePicker"));
    m_fields->duePicker->setCalendarPopup(true);
    m_fields->duePicker->setMinimumDate(earliestDue());
    connect(m_fields->duePicker, &QDateEdit::dateChanged, this, [this](QDate day) {
        if (m_form.due != day)
            change([&](Form& f) { setDue(f, day); });
    });
    dueLine->addWidget(m_fields->duePicker);
    m_fields->dueHint = ThemedLabel::wrapped(QString(), Theme::textFaint, Theme::font(11.5), &holder);
    m_fields->dueHint->setObjectName(QStringLiteral("goalEditor.dueHint"));
    dueLine->addWidget(m_fields->dueHint, 1);
    dueBlock->addLayout(dueLine);
    m_fields->dueProblem = ThemedLabel::wrapped(QString(), Theme::State::cancelled, Theme::font(11.5), &holder);
    m_fields->dueProblem->setObjectName(QStringLiteral("goalEditor.dueProblem"));
    dueBlock->addWidget(m_fields->dueProblem);
    return dueBlock;
}

// The members who may lead the goal, the one shown now ticked.
void GoalEditorView::offerLeads()
{
    using namespace GoalEditor;
    QMenu* menu = m_fields->leadMenu->menu();
    menu->clear();
    const std::string shown = shownLead(m_form, editing(), me());
    for (const Wire::Member& member : leadChoices(members(), me())) {
        QAction* item = menu->addAction(QString::fromStdString(leadItemText(member, me())));
        if (member.login == shown)
            item->setIcon(Icons::icon("checkmark"_symbol, Theme::text, 12));
        const std::string login = member.login;
        connect(item, &QAction::triggered, this, [this, login] { change([&](Form& f) { f.lead = login; }); });
    }
}

// No team, then the factory's teams.
void GoalEditorView::offerTeams()
{
    using namespace GoalEditor;
    QMenu* menu = m_fields->teamMenu->menu();
    menu->clear();
    connect(menu->addAction(QStringLiteral("No team")), &QAction::triggered, this, [this] { change([](Form& f) { f.team.clear(); }); });
    menu->addSeparator();
    for (const std::string& name : m_state.factory().teams())
        connect(menu->addAction(QStringLiteral("@") + QString::fromStdString(name)), &QAction::triggered, this,
                [this, name] { change([&](Form& f) { f.team = name; }); });
}

// Removing the due date, or setting one two weeks from today.
void GoalEditorView::offerDue()
{
    using namespace GoalEditor;
    QMenu* menu = m_fields->dueMenu->menu();
    menu->clear();
    if (m_form.due) {
        connect(menu->addAction(QStringLiteral("Remove due date")), &QAction::triggered, this, [this] { change([](Form& f) { setDue(f, std::nullopt); }); });
        return;
    }
    connect(menu->addAction(QStringLiteral("Set a due date")), &QAction::triggered, this, [this] {
        const QDate inTwoWeeks = QDateTime::fromMSecsSinceEpoch(
                                     std::chrono::duration_cast<std::chrono::milliseconds>(m_state.clock().wallNow().time_since_epoch()).count())
                                     .date()
                                     .addDays(14);
        change([&](Form& f) { setDue(f, inTwoWeeks); });
    });
}

void GoalEditorView::bindTeam()
{
    using namespace GoalEditor;
    using namespace GoalEditorSections;
    const std::string lead = shownLead(m_form, editing(), me());
    if (!m_fields->leadAvatar || m_fields->avatarLogin != lead) {
        if (m_fields->leadAvatar)
            KeyedWidgets::letGo(m_fields->leadAvatar);
        m_fields->leadAvatar = new AgentAvatar(LiveAdapter::person(lead, members()), 20, false, false, m_fields->leadMenu->parentWidget());
        m_fields->leadAvatar->setObjectName(QStringLiteral("goalEditor.leadAvatar"));
        m_fields->leadRow->insertWidget(0, m_fields->leadAvatar);
        m_fields->avatarLogin = lead;
    }
    m_fields->leadMenu->setText(QString::fromStdString(leadName(lead, members(), me())));
    const bool editable = mayEditPrompts();
    m_fields->leadMenu->setEnabled(editable);
    m_fields->leadLock->setVisible(!editable && editing());
    m_fields->leadLockText->setText(QStringLiteral("Only ") + QString::fromStdString(editing() ? editing()->lead : std::string())
                                    + QStringLiteral(" or an admin can hand it to someone else."));
    const bool teamsKnown = !m_state.factory().teams().empty();
    m_fields->teamMenu->setVisible(teamsKnown);
    m_fields->teamInput->setVisible(!teamsKnown);
    m_fields->teamMenu->setText(m_form.team.empty() ? QStringLiteral("No team") : QStringLiteral("@") + QString::fromStdString(m_form.team));
    EditorParts::show(*m_fields->team, m_form.team);
    m_fields->dueMenu->setText(QString::fromStdString(dueText(m_form.due)));
    m_fields->duePicker->setVisible(m_form.due.has_value());
    // The picker shows the form's day; one before its minimum stays in the form, and its problem says why.
    if (m_form.due && m_fields->duePicker->date() != *m_form.due) {
        const QSignalBlocker quiet(m_fields->duePicker);
        m_fields->duePicker->setDate(*m_form.due);
    }
    m_fields->dueHint->setText(m_form.due ? QStringLiteral("Move it later to extend it.") : QStringLiteral("Shows on the goal and its timeline."));
    showProblem(*m_fields->dueProblem, problem(m_form, Field::due));
}

QWidget* GoalEditorView::look()
{
    using namespace GoalEditor;
    using namespace GoalEditorSections;
    auto* holder = new QWidget(this);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    for (std::size_t i = 0; i <= GoalColors::swatches.size(); ++i) {
        const bool custom = i == GoalColors::swatches.size();
        auto* cell = new EditorParts::SwatchCell(custom, holder);
        if (custom) {
            cell->setObjectName(QStringLiteral("goalEditor.color.custom"));
            cell->setToolTip(QStringLiteral("Custom"));
            connect(cell, &QAbstractButton::clicked, this, &GoalEditorView::pickCustomColor);
            m_fields->customCell = cell;
        } else {
            cell->setObjectName(QStringLiteral("goalEditor.color.") + QString::number(i));
            cell->setToolTip(qtext(GoalColors::swatches[i].name));
            connect(cell, &QAbstractButton::clicked, this, [this, i] { change([&](Form& f) { f.color = GoalColors::SwatchChoice{i}; }); });
            m_fields->swatches[i] = cell;
        }
        grid->addWidget(cell, int(i / 9), int(i % 9));
    }
    grid->setColumnStretch(9, 1);
    column->addLayout(grid);
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(6);
    m_fields->colorName = ThemedLabel::line(QString(), Theme::text, Theme::font(12, QFont::Medium), holder);
    m_fields->colorName->setObjectName(QStringLiteral("goalEditor.colorName"));
    nameLine->addWidget(m_fields->colorName);
    m_fields->colorHex = new ThemedLabel(QString(), Theme::textFaint, Theme::monospacedFont(11.5), holder);
    m_fields->colorHex->setObjectName(QStringLiteral("goalEditor.colorHex"));
    nameLine->addWidget(m_fields->colorHex);
    nameLine->addStretch(1);
    column->addLayout(nameLine);
    return holder;
}

void GoalEditorView::bindLook()
{
    using namespace GoalEditor;
    using namespace GoalEditorSections;
    for (std::size_t i = 0; i < m_fields->swatches.size(); ++i)
        m_fields->swatches[i]->setLook(QColor(qtext(GoalColors::swatches[i].color)), m_form.color == GoalColors::Choice(GoalColors::SwatchChoice{i}));
    const bool custom = std::holds_alternative<GoalColors::CustomChoice>(m_form.color);
    m_fields->customCell->setLook(custom ? std::optional(QColor(QString::fromStdString(m_form.customColor))) : std::nullopt, custom);
    m_fields->colorName->setText(QString::fromStdString(colorName(m_form.color)));
    m_fields->colorHex->setText(QString::fromStdString(hexOf(m_form.color)).toUpper());
}

void GoalEditorView::pickCustomColor()
{
    using namespace GoalEditor;
    using namespace GoalEditorSections;
    if (!m_fields->colorPanel) {
        m_fields->colorPanel = new QColorDialog(QColor(QString::fromStdString(m_form.customColor)), this);
        m_fields->colorPanel->setObjectName(QStringLiteral("goalEditor.colorPanel"));
        m_fields->colorPanel->setOption(QColorDialog::NoButtons);
        connect(m_fields->colorPanel, &QColorDialog::currentColorChanged, this, [this](const QColor& picked) {
            const std::string hex = GoalColors::hex(Rgb{picked.redF(), picked.greenF(), picked.blueF()});
            change([&](Form& f) {
                f.customColor = hex;
                f.color = GoalColors::CustomChoice{hex};
            });
        });
    }
    m_fields->colorPanel->show();
    m_fields->colorPanel->raise();
}
