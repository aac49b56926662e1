#include <TarvoZezuzoz/Models/Timeline/TimelineCards.h>

#include <TarvoZezuzoz/Models/Timeline/TimelineEntries.h>

#include <QString>

namespace TimelineCards {

namespace {

std::string commentVerb(const Comment& comment, bool github, bool onFile)
{
    if (github)
        return GitHubComment::verb(comment.anchor);
    if (comment.via)
        return "replied in " + *comment.via;
    if (onFile)
        return "commented on";
    return comment.author.isHuman ? "commented" : "replied";
}

std::optional<DiffReview::Anchor> commentFile(const Comment& comment, bool github)
{
    if (!comment.anchor)
        return std::nullopt;
    return github ? GitHubComment::file(*comment.anchor) : DiffReview::parseAnchor(*comment.anchor);
}

} // namespace

std::string cardName(const Agent& author, const Agent& me)
{
    return author.name == me.name ? std::string("You") : author.firstName();
}

CommentCard commentCard(const Comment& comment, const Agent& me)
{
    CommentCard card;
    card.name = cardName(comment.author, me);
    card.github = comment.source == "github";
    card.file = commentFile(comment, card.github);
    if (!card.github && card.file)
        card.split = DiffReview::splitSnippet(comment.text);
    card.verb = commentVerb(comment, card.github, card.file.has_value());
    const bool reviewAnchor = card.github && comment.anchor && comment.anchor->starts_with("Review");
    if (!card.file && !reviewAnchor)
        card.anchorLabel = comment.anchor;
    if (card.github)
        card.link = safeLink(comment.url);
    return card;
}

std::string requestVerb(const ZezuzozTask& task)
{
    return "asked " + (task.agent ? task.agent->name : std::string("the agent")) + " for a change";
}

std::string eventName(const ActivityItem& line, const std::optional<Agent>& who, const Agent& me)
{
    if (line.who == me.name)
        return "You";
    if (!who)
        return line.who;
    if (who->name == me.name)
        return "You";
    return who->isHuman ? who->firstName() : who->name;
}

std::string eventText(const ActivityItem& line)
{
    QString text = QString::fromStdString(line.text);
    if (!text.isEmpty())
        text.replace(0, 1, text.front().toLower());
    return text.toStdString();
}

std::string replyName(const Agent& author, const Agent& me)
{
    if (author.name == me.name)
        return "You";
    return author.isHuman ? author.firstName() : author.name;
}

std::string replyButtonTitle(std::size_t count)
{
    return count == 0 ? std::string("Reply") : "Reply \u00B7 " + std::to_string(count);
}

std::string fileChipHelp(const DiffReview::Anchor& file)
{
    return file.lines.empty() ? file.path : file.path + ", " + file.lines;
}

std::vector<std::string> snippetLines(std::string_view snippet)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = snippet.find('\n', start);
        lines.emplace_back(snippet.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return lines;
        start = end + 1;
    }
}

SnippetTint snippetTint(std::string_view line)
{
    if (line.starts_with('+'))
        return SnippetTint::added;
    if (line.starts_with('-'))
        return SnippetTint::removed;
    return SnippetTint::none;
}

std::optional<QUrl> safeLink(const std::optional<std::string>& url)
{
    if (!url)
        return std::nullopt;
    const QUrl parsed(QString::fromStdString(*url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme() != QLatin1String("https") || parsed.host().isEmpty())
        return std::nullopt;
    return parsed;
}

} // namespace TimelineCards
