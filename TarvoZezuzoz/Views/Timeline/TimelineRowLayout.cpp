#include "TimelineRowLayout.h"

#include <TarvoZezuzoz/Models/Banners/ActivityIdentity.h>
#include <TarvoZezuzoz/Models/Memory/MemoryCardRules.h>
#include <TarvoZezuzoz/Models/Memory/MemoryRowRules.h>
#include <TarvoZezuzoz/Models/Steering/ChangeRequestRules.h>
#include <TarvoZezuzoz/Models/Timeline/TimelineCards.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Memory/MemoryTint.h>

#include <QFontMetricsF>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

using Kind = TimelinePiece::Kind;

constexpr double cardPadding = 12;
constexpr double snippetLineHeight = 18;
constexpr double chipHeight = 19;
constexpr double memoryLineHeight = 18;
constexpr double eventLineHeight = 22;

QString rowText(const std::string& text)
{
    return QString::fromStdString(text);
}

double rowTextWidth(const QString& text, const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

ThemeColor tinted(ThemeColor color, double alpha)
{
    color.light.alpha = alpha;
    color.dark.alpha = alpha;
    return color;
}

ThemeColor ofPair(const ColorPair& pair)
{
    return ThemeColor::of(pair);
}

} // namespace

TimelineRowLayout::TimelineRowLayout(const TimelineRow& row, double width, const Context& context)
    : m_row(row), m_context(context), m_left(gutterWidth + gutterSpacing), m_width(std::max(120.0, width - m_left))
{
    const TimelineEntries::Entry& entry = row.entry;
    double content = 0;
    if (const Comment* comment = entry.comment())
        content = commentCard(*comment, 0);
    else if (const ChangeRequest* request = entry.request())
        content = requestCard(*request, 0);
    else if (const ActivityItem* line = entry.event())
        content = TimelineEntries::reportsMemories(*line) && !context.written.empty() ? memoriesCard(0) : eventLine(*line, 0);
    else
        content = memoriesCard(0);
    m_height = content + (row.last ? 0 : rowGap);
    marker();
}

namespace {

// Lines of Markdown at a size and width, from its length and line breaks.
double guessText(const std::string& text, double baseSize, double width)
{
    const double perLine = std::max(1.0, width / (baseSize * 0.52));
    double lines = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines += std::max(1.0, std::ceil(double(end - start) / perLine));
        start = end + 1;
    }
    return lines * baseSize * 1.45;
}

} // namespace

double TimelineRowLayout::estimate(const TimelineRow& row, double width, const Context& context)
{
    const double content = std::max(120.0, width - gutterWidth - gutterSpacing);
    const double text = content - 2 * cardPadding;
    const TimelineEntries::Entry& entry = row.entry;
    double height = 0;
    if (const Comment* comment = entry.comment()) {
        height = headerHeight + 1 + 2 * cardPadding + guessText(comment->text, 13, text);
        if (comment->id) {
            for (const Comment& reply : row.replies)
                height += 10 + 19 + guessText(reply.text, 12.5, text - 44) + (reply.author.isHuman ? 0 : 16);
            height += (row.replies.empty() ? 0 : 11) + 1 + (row.replying ? replyBoxHeight : actionHeight);
        } else if (comment->source == "github" && comment->url) {
            height += 1 + actionHeight;
        }
    } else if (const ChangeRequest* request = entry.request()) {
        height = headerHeight + 1 + cardPadding + guessText(request->text, 13, text) + 8 + 18 + cardPadding;
    } else if (!entry.event() || (TimelineEntries::reportsMemories(*entry.event()) && !context.written.empty())) {
        height = 38 + memoryLineHeight * double(context.written.size());
    } else {
        height = std::max(eventLineHeight, guessText(entry.event()->text, 12.5, content - 60));
    }
    return height + (row.last ? 0 : rowGap);
}

TimelinePiece& TimelineRowLayout::textPiece(const QString& text, const QFont& font, ThemeColor color, const QRectF& rect)
{
    TimelinePiece piece;
    piece.kind = Kind::text;
    piece.text = text;
    piece.font = font;
    piece.stroke = color;
    piece.rect = rect;
    m_pieces.push_back(std::move(piece));
    return m_pieces.back();
}

void TimelineRowLayout::hairline(double top)
{
    TimelinePiece line;
    line.kind = Kind::fill;
    line.rect = QRectF(m_left, top, m_width, 1);
    line.fill = Theme::border;
    add(std::move(line));
}

// The marker and, below it down to the next row, the connector; the last row has none.
void TimelineRowLayout::marker()
{
    const TimelineEntries::Entry& entry = m_row.entry;
    double markerHeight = 28;
    const Agent* author = entry.comment() ? &entry.comment()->author : entry.request() ? &entry.request()->author : nullptr;
    if (author) {
        TimelinePiece avatar;
        avatar.kind = Kind::avatar;
        avatar.rect = QRectF(0, 0, 28, 28);
        avatar.agent = *author;
        add(std::move(avatar));
        if (entry.request()) {
            TimelinePiece badge;
            badge.kind = Kind::symbol;
            badge.text = QStringLiteral("arrow.uturn.backward");
            badge.rect = QRectF(18, 18, 13, 13);
            badge.fill = Theme::State::awaitingApproval;
            badge.stroke = ThemeColor{Rgba::white(1), Rgba::white(1)};
            add(std::move(badge));
        }
    } else {
        markerHeight = 22;
        TimelinePiece symbol;
        symbol.kind = Kind::symbol;
        symbol.rect = QRectF(4, 1, 20, 20);
        symbol.fill = Theme::fill;
        symbol.stroke = Theme::textMuted;
        if (const ActivityItem* line = entry.event()) {
            symbol.text = QString::fromUtf8(TimelineEntries::eventIcon(*line).data());
            const std::optional<Agent> who = ZezuzozData::identity(*line, m_context.people);
            if (who && !who->isHuman)
                symbol.stroke = ofPair(who->color);
        } else {
            symbol.text = QStringLiteral("brain");
        }
        add(std::move(symbol));
    }
    if (m_row.last)
        return;
    TimelinePiece connector;
    connector.kind = Kind::line;
    connector.rect = QRectF(gutterWidth / 2 - 0.75, markerHeight, 1.5, m_height - markerHeight);
    connector.fill = Theme::stroke;
    add(std::move(connector));
}

double TimelineRowLayout::header(const QString& name, bool github, const QString& verb, const std::optional<QString>& anchor,
                                 const std::optional<DiffReview::Anchor>& file, const QString& when, double top)
{
    TimelinePiece bar;
    bar.kind = Kind::fill;
    bar.rect = QRectF(m_left + 1, top + 1, m_width - 2, headerHeight - 1);
    bar.fill = Theme::fillSubtle;
    add(std::move(bar));
    const QFont nameFont = Theme::font(12.5, QFont::DemiBold);
    const QFont verbFont = Theme::font(12.5);
    const QFont whenFont = Theme::font(11.5);
    const double whenWidth = rowTextWidth(when, whenFont);
    const double right = m_left + m_width - cardPadding;
    double x = m_left + cardPadding;
    const auto line = [&](double width) { return QRectF(x, top, std::max(0.0, std::min(width, right - whenWidth - 6 - x)), headerHeight); };
    const double nameWidth = rowTextWidth(name, nameFont);
    textPiece(name, nameFont, Theme::text, line(nameWidth));
    x += nameWidth + 6;
    if (github) {
        TimelinePiece mark;
        mark.kind = Kind::symbol;
        mark.text = QStringLiteral("arrow.triangle.pull");
        mark.rect = QRectF(x, top + (headerHeight - 12) / 2, 12, 12);
        mark.stroke = Theme::textMuted;
        mark.help = QStringLiteral("From the pull request on GitHub");
        add(std::move(mark));
        x += 18;
    }
    const double verbWidth = rowTextWidth(verb, verbFont);
    textPiece(verb, verbFont, Theme::textMuted, line(verbWidth));
    x += verbWidth + 6;
    const auto chip = [&](const QString& text, const QFont& font, double sideMargin, double height, ThemeColor color, const QString& help) {
        TimelinePiece piece;
        piece.kind = Kind::chip;
        piece.text = text;
        piece.font = font;
        piece.fill = Theme::fill;
        piece.stroke = color;
        piece.help = help;
        piece.rect = line(rowTextWidth(text, font) + 2 * sideMargin);
        piece.rect.setTop(top + (headerHeight - height) / 2);
        piece.rect.setHeight(height);
        x += piece.rect.width() + 6;
        add(std::move(piece));
    };
    if (file) {
        const QString shown = rowText(file->path) + (file->lines.empty() ? QString() : QLatin1Char(' ') + rowText(file->lines));
        QFont mono = Theme::font(11, QFont::Medium);
        mono.setFamily(QStringLiteral("monospace"));
        chip(shown, mono, 7, chipHeight, Theme::text, rowText(TimelineCards::fileChipHelp(*file)));
    }
    if (anchor)
        chip(*anchor, Theme::font(10.5, QFont::Medium), 6, 17, Theme::textMuted, {});
    textPiece(when, whenFont, Theme::textFaint, QRectF(right - whenWidth, top, whenWidth, headerHeight));
    return headerHeight;
}

double TimelineRowLayout::markdown(const std::string& source, double baseSize, double left, double width, double top)
{
    const QTextDocument& laid = m_context.documents(rowText(source), baseSize, width);
    TimelinePiece piece;
    piece.kind = Kind::document;
    piece.document = &laid;
    piece.rect = QRectF(left, top, width, laid.size().height());
    const double height = piece.rect.height();
    add(std::move(piece));
    return height;
}

double TimelineRowLayout::snippet(const std::string& text, double top)
{
    QFont mono = Theme::font(11.5);
    mono.setFamily(QStringLiteral("monospace"));
    TimelinePiece background;
    background.kind = Kind::fill;
    const std::vector<std::string> lines = TimelineCards::snippetLines(text);
    background.rect = QRectF(m_left + 1, top, m_width - 2, 8 + snippetLineHeight * double(lines.size()));
    background.fill = Theme::editorBG;
    add(std::move(background));
    double y = top + 4;
    for (const std::string& each : lines) {
        const TimelineCards::SnippetTint tint = TimelineCards::snippetTint(each);
        if (tint != TimelineCards::SnippetTint::none) {
            TimelinePiece band;
            band.kind = Kind::fill;
            band.rect = QRectF(m_left + 1, y, m_width - 2, snippetLineHeight);
            band.fill = tinted(tint == TimelineCards::SnippetTint::added ? Theme::State::merged : Theme::State::cancelled, 0.09);
            add(std::move(band));
        }
        textPiece(each.empty() ? QStringLiteral(" ") : rowText(each), mono, Theme::text,
                  QRectF(m_left + cardPadding, y, m_width - 2 * cardPadding, snippetLineHeight));
        y += snippetLineHeight;
    }
    return y + 4 - top;
}

double TimelineRowLayout::commentCard(const Comment& comment, double top)
{
    const TimelineCards::CommentCard card = TimelineCards::commentCard(comment, m_context.me);
    const std::size_t background = m_pieces.size();
    double y = top;
    y += header(rowText(card.name), card.github, rowText(card.verb), card.anchorLabel ? std::optional(rowText(*card.anchorLabel)) : std::nullopt,
                card.file, rowText(comment.when), y);
    hairline(y);
    y += 1;
    const double textLeft = m_left + cardPadding;
    const double textWidth = m_width - 2 * cardPadding;
    if (card.split) {
        y += snippet(card.split->snippet, y);
        hairline(y);
        y += 1;
        y += cardPadding + markdown(card.split->body, 13, textLeft, textWidth, y + cardPadding) + cardPadding;
    } else {
        y += cardPadding + markdown(comment.text, 13, textLeft, textWidth, y + cardPadding) + cardPadding;
    }
    if (comment.id) {
        y += thread(*comment.id, card.link, y);
    } else if (card.link) {
        hairline(y);
        y += 1;
        githubLink(*card.link, y);
        y += actionHeight;
    }
    TimelinePiece shape;
    shape.kind = Kind::card;
    shape.rect = QRectF(m_left, top, m_width, y - top);
    shape.fill = Theme::cardBG;
    shape.stroke = Theme::stroke;
    m_pieces.insert(m_pieces.begin() + std::ptrdiff_t(background), std::move(shape));
    return y - top;
}

double TimelineRowLayout::thread(const std::string& id, const std::optional<QUrl>& link, double top)
{
    double y = top;
    if (!m_row.replies.empty()) {
        hairline(y);
        y += 1 + 10;
        for (std::size_t i = 0; i < m_row.replies.size(); ++i)
            y += reply(m_row.replies[i], y) + (i + 1 < m_row.replies.size() ? 10 : 0);
        y += 10;
    }
    hairline(y);
    y += 1;
    if (m_row.replying) {
        TimelinePiece box;
        box.kind = Kind::replyBox;
        box.commentID = id;
        box.rect = QRectF(m_left + cardPadding, y + cardPadding, m_width - 2 * cardPadding, replyBoxHeight - 2 * cardPadding);
        add(std::move(box));
        return y + replyBoxHeight - top;
    }
    TimelinePiece button;
    button.kind = Kind::replyButton;
    button.commentID = id;
    button.text = rowText(TimelineCards::replyButtonTitle(m_row.replies.size()));
    button.font = Theme::font(11.5, QFont::Medium);
    button.help = QStringLiteral("Reply in this thread. An agent in it, or one you @mention, answers here. (Ctrl+Return sends)");
    button.rect = QRectF(m_left, y, rowTextWidth(button.text, button.font) + 24 + 16, actionHeight);
    add(std::move(button));
    if (link)
        githubLink(*link, y);
    return y + actionHeight - top;
}

// "Open on GitHub" at the trailing end of an action row; its help is the whole address.
void TimelineRowLayout::githubLink(const QUrl& link, double top)
{
    TimelinePiece open;
    open.kind = Kind::githubLink;
    open.text = QStringLiteral("Open on GitHub");
    open.link = link;
    open.help = link.toString();
    open.font = Theme::font(11.5, QFont::Medium);
    const double width = rowTextWidth(open.text, open.font) + 24 + 16;
    open.rect = QRectF(m_left + m_width - width, top, width, actionHeight);
    add(std::move(open));
}

double TimelineRowLayout::reply(const Comment& reply, double top)
{
    const bool agent = !reply.author.isHuman;
    const double margin = agent ? 8 : 0;
    const double left = m_left + cardPadding + margin;
    const double width = m_width - 2 * cardPadding - 2 * margin;
    const std::size_t background = m_pieces.size();
    TimelinePiece avatar;
    avatar.kind = Kind::avatar;
    avatar.agent = reply.author;
    avatar.rect = QRectF(left, top + margin, 20, 20);
    add(std::move(avatar));
    const double textLeft = left + 28;
    const double textWidth = width - 28;
    const QFont nameFont = Theme::font(12, QFont::DemiBold);
    const QFont verbFont = Theme::font(12);
    const QFont whenFont = Theme::font(11);
    const QString name = rowText(TimelineCards::replyName(reply.author, m_context.me));
    const double nameWidth = rowTextWidth(name, nameFont);
    const double whenWidth = rowTextWidth(rowText(reply.when), whenFont);
    const double lineTop = top + margin;
    textPiece(name, nameFont, Theme::text, QRectF(textLeft, lineTop, std::min(nameWidth, textWidth - whenWidth - 60), 16));
    textPiece(QStringLiteral("replied"), verbFont, Theme::textMuted, QRectF(textLeft + nameWidth + 6, lineTop, 50, 16));
    textPiece(rowText(reply.when), whenFont, Theme::textFaint, QRectF(textLeft + textWidth - whenWidth, lineTop, whenWidth, 16));
    const double body = markdown(reply.text, 12.5, textLeft, textWidth, lineTop + 19);
    const double height = std::max(20.0, 19 + body) + 2 * margin;
    TimelinePiece back;
    back.kind = agent ? Kind::card : Kind::fill;
    if (agent) {
        back.rect = QRectF(m_left + cardPadding, top, m_width - 2 * cardPadding, height);
        back.fill = tinted(ofPair(reply.author.color), 0.07);
        back.stroke = tinted(ofPair(reply.author.color), 0);
    } else {
        back.rect = QRectF(left - 8, top, 2, height);
        back.fill = Theme::stroke;
    }
    m_pieces.insert(m_pieces.begin() + std::ptrdiff_t(background), std::move(back));
    return height;
}

double TimelineRowLayout::requestCard(const ChangeRequest& request, double top)
{
    const std::size_t background = m_pieces.size();
    double y = top;
    y += header(rowText(TimelineCards::cardName(request.author, m_context.me)), false,
                rowText(m_context.task ? TimelineCards::requestVerb(*m_context.task) : std::string("asked the agent for a change")),
                request.anchor ? std::optional(rowText(*request.anchor)) : std::nullopt, std::nullopt, rowText(request.when), y);
    hairline(y);
    y += 1 + cardPadding;
    y += markdown(request.text, 13, m_left + cardPadding, m_width - 2 * cardPadding, y) + 8;
    const ChangeRequestRules::Chip status = ChangeRequestRules::chip(request.status);
    TimelinePiece chip;
    chip.kind = Kind::chip;
    chip.text = QString::fromUtf8(status.label.data(), qsizetype(status.label.size()));
    chip.font = Theme::font(10.5, QFont::DemiBold);
    chip.stroke = ofPair(status.color);
    chip.fill = tinted(ofPair(status.color), 0.13);
    chip.rect = QRectF(m_left + cardPadding, y, rowTextWidth(chip.text, chip.font) + 12, 18);
    const double timingLeft = chip.rect.right() + 6;
    add(std::move(chip));
    if (request.timing)
        textPiece(rowText(*request.timing), Theme::font(11.5), Theme::textMuted,
                  QRectF(timingLeft, y, m_left + m_width - cardPadding - timingLeft, 18));
    y += 18 + cardPadding;
    TimelinePiece shape;
    shape.kind = Kind::card;
    shape.rect = QRectF(m_left, top, m_width, y - top);
    shape.fill = Theme::cardBG;
    shape.stroke = tinted(Theme::State::awaitingApproval, 0.35);
    m_pieces.insert(m_pieces.begin() + std::ptrdiff_t(background), std::move(shape));
    return y - top;
}

// The name and the text are one run that wraps as long as it needs: an event line is never cut.
double TimelineRowLayout::eventLine(const ActivityItem& line, double top)
{
    const QFont textFont = Theme::font(12.5);
    const QFont whenFont = Theme::font(11.5);
    const std::optional<Agent> who = ZezuzozData::identity(line, m_context.people);
    const QString name = rowText(TimelineCards::eventName(line, who, m_context.me));
    const double whenWidth = rowTextWidth(rowText(line.when), whenFont);
    const double right = m_left + m_width;
    TimelinePiece run;
    run.kind = Kind::run;
    run.text = name + QLatin1Char(' ') + rowText(TimelineCards::eventText(line));
    run.emphasised = name.size();
    run.font = textFont;
    run.fill = Theme::text;
    run.stroke = Theme::textMuted;
    run.rect = QRectF(m_left, top, std::max(1.0, right - whenWidth - 8 - m_left), 0);
    QTextLayout measured;
    const double lines = layOutRun(measured, run, {}, {});
    const double inset = std::max(0.0, (eventLineHeight - QFontMetricsF(textFont).height()) / 2);
    run.rect = QRectF(run.rect.left(), top + inset, run.rect.width(), lines);
    add(std::move(run));
    textPiece(rowText(line.when), whenFont, Theme::textFaint, QRectF(right - whenWidth, top, whenWidth, eventLineHeight));
    return std::max(eventLineHeight, lines + 2 * inset);
}

double layOutRun(QTextLayout& layout, const TimelinePiece& run, const QColor& emphasis, const QColor& rest)
{
    QFont emphasisedFont = run.font;
    emphasisedFont.setWeight(QFont::Medium);
    QTextCharFormat emphasised;
    emphasised.setFont(emphasisedFont);
    emphasised.setForeground(emphasis);
    QTextCharFormat plain;
    plain.setFont(run.font);
    plain.setForeground(rest);
    layout.setText(run.text);
    layout.setFont(run.font);
    layout.setFormats({{0, int(run.emphasised), emphasised}, {int(run.emphasised), int(run.text.size() - run.emphasised), plain}});
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrapping);
    double height = 0;
    layout.beginLayout();
    for (QTextLine each = layout.createLine(); each.isValid(); each = layout.createLine()) {
        each.setLineWidth(run.rect.width());
        each.setPosition(QPointF(0, height));
        height += each.height();
    }
    layout.endLayout();
    return height;
}

// The memories the task wrote, as one card: how many, then a line per memory (its kind in the
// kind's colour and its first line, struck through once archived) that shows it in its goal.
double TimelineRowLayout::memoriesCard(double top)
{
    const std::vector<Wire::Memory>& written = m_context.written;
    const std::size_t background = m_pieces.size();
    const double inner = m_width - 2 * cardPadding;
    textPiece(rowText(MemoryCardRules::header(written.size())), Theme::font(12.5, QFont::Medium), Theme::text,
              QRectF(m_left + cardPadding, top + 8, inner, 20));
    double y = top + 30;
    const QFont kindFont = Theme::font(12, QFont::DemiBold);
    for (const Wire::Memory& memory : written) {
        const QString kind = rowText(MemoryRowRules::capitalised(memory.kind.rawValue()));
        const double kindWidth = rowTextWidth(kind, kindFont);
        textPiece(kind, kindFont, memoryTint(MemoryRowRules::kindTint(memory.kind)), QRectF(m_left + cardPadding, y, kindWidth, memoryLineHeight));
        const bool archived = memory.status == Wire::MemoryStatus::archived;
        QFont textFont = Theme::font(12);
        textFont.setStrikeOut(archived);
        const double textLeft = m_left + cardPadding + kindWidth + 6;
        textPiece(rowText(MemoryCardRules::firstLine(memory.text)).split(QLatin1Char('\n')).front(), textFont,
                  archived ? Theme::textFaint : Theme::textMuted, QRectF(textLeft, y, std::max(0.0, m_left + m_width - cardPadding - textLeft), memoryLineHeight));
        TimelinePiece button;
        button.kind = Kind::memoryLine;
        button.rect = QRectF(m_left + cardPadding, y, inner, memoryLineHeight);
        button.memoryID = memory.id;
        button.help = QString::fromUtf8(MemoryCardRules::lineHelp);
        m_pieces.push_back(std::move(button));
        y += memoryLineHeight;
    }
    y += 8;
    TimelinePiece shape;
    shape.kind = Kind::card;
    shape.rect = QRectF(m_left, top, m_width, y - top);
    shape.fill = Theme::cardBG;
    shape.stroke = Theme::stroke;
    m_pieces.insert(m_pieces.begin() + std::ptrdiff_t(background), std::move(shape));
    return y - top;
}
