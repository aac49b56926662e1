#include <TarvoZezuzoz/Views/Settings/RepoList.h>

#include <TarvoZezuzoz/Components/Avatar/MemberAvatar.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/GoalEditor/RepoList.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsKit.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace RepoList {

OwnerHeader::OwnerHeader(const std::string& owner, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("repos.owner"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(16, 10, 16, 4);
    line->addWidget(ThemedLabel::line(QString::fromStdString(owner), Theme::textMuted, Theme::font(11.5, QFont::DemiBold), this));
}

Row::Row(const Wire::OrgRepo& repo, QWidget* parent) : QWidget(parent)
{
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto* owner = new MemberAvatar(RepoList::owner(repo), 22, this);
    owner->setObjectName(QStringLiteral("repos.owner.avatar"));
    line->addWidget(owner);
    auto* words = new QVBoxLayout;
    words->setSpacing(1);
    words->addWidget(ThemedLabel::line(QString::fromStdString(repo.name), Theme::text, Theme::font(13), this));
    if (repo.description)
        words->addWidget(ThemedLabel::line(QString::fromStdString(*repo.description), Theme::textMuted, Theme::font(11), this));
    // The words take the room left, so at least the spacing stands between them and the trailing part.
    line->addLayout(words, 1);
    m_trailing = new QHBoxLayout;
    m_trailing->setSpacing(10);
    line->addLayout(m_trailing);
}

SearchField::SearchField(QWidget* parent) : QLineEdit(parent)
{
    addAction(Icons::icon("magnifyingglass"_symbol, Theme::textMuted, 12), QLineEdit::LeadingPosition);
    setClearButtonEnabled(true);
    setToolTip(QStringLiteral("Clear the search"));
    setCount(0);
}

void SearchField::setCount(std::size_t count)
{
    setPlaceholderText(QString::fromStdString(searchPlaceholder(count)));
}

NoMatches::NoMatches(const std::string& query, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("repos.noMatches"));
    auto* line = new QHBoxLayout(this);
    settingsRowPadding(*this, *line);
    line->addWidget(ThemedLabel::line(QString::fromStdString("No repos match \u2018" + query + "\u2019"), Theme::textFaint, Theme::font(13), this));
}

} // namespace RepoList
