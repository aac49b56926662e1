#pragma once

// Where everything of one timeline row goes at a width: the marker in the gutter and the line down to
// the next row, the card with its header bar, chips, text, code snippet and thread, the request card,
// the event line and the memories card. A row is laid out as a list of pieces that the delegate paints
// and hit-tests; nothing here holds widgets.

#include "TimelineRowsModel.h"

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QFont>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class QTextDocument;
class QTextLayout;

struct TimelinePiece {
    enum class Kind {
        card, // a rounded card: `fill` inside, `stroke` along the edge
        fill, // a plain rectangle of `fill`
        line, // the gutter's connector
        text, // one line of `text`, elided at its end
        run, // `text` wrapped at the rect's width, in `fill` and then `stroke`
        document, // a Markdown text laid out in `document`
        avatar, // `agent` at the rect's size
        symbol, // the symbol `text` in `stroke`, on a circle of `fill` when it is not clear
        chip, // `text` on a capsule of `fill`
        replyButton, // opens the reply box of `commentID`
        githubLink, // opens `link`
        replyBox, // the room of the open reply box of `commentID`
        memoryLine, // shows the memory `memoryID` in its goal's Memory section
    };

    Kind kind = Kind::fill;
    QRectF rect;
    QString text;
    QFont font;
    ThemeColor fill{};
    ThemeColor stroke{};
    double opacity = 1;
    const QTextDocument* document = nullptr;
    std::optional<Agent> agent;
    std::string commentID;
    std::string memoryID;
    QUrl link;
    QString help;
    // How many characters a run begins with in medium weight and `fill`.
    qsizetype emphasised = 0;
};

// Lays a `run` piece's text out in lines as wide as its rect, the first at the top; returns the
// height the lines take.
double layOutRun(QTextLayout& layout, const TimelinePiece& run, const QColor& emphasis, const QColor& rest);

class TimelineRowLayout {
public:
    static constexpr double gutterWidth = 28;
    static constexpr double gutterSpacing = 12;
    static constexpr double rowGap = 16;
    static constexpr double headerHeight = 34;
    static constexpr double actionHeight = 28;
    static constexpr double replyBoxHeight = 128;

    // Lays out Markdown at a size and width: the document stays valid while the cache lives.
    using Documents = std::function<const QTextDocument&(const QString& source, double baseSize, double width)>;

    struct Context {
        const ZezuzozTask* task = nullptr;
        Agent me;
        std::vector<Agent> people;
        std::vector<Wire::Memory> written;
        // The ids of the app's tasks: the texts link these, and their cards open over them.
        QSet<QString> knownTasks;
        Documents documents;
    };

    TimelineRowLayout(const TimelineRow& row, double width, const Context& context);

    // The row's height guessed from its texts' lengths without laying any of them out: what a row
    // not yet on screen takes until it is painted.
    static double estimate(const TimelineRow& row, double width, const Context& context);

    const std::vector<TimelinePiece>& pieces() const { return m_pieces; }
    double height() const { return m_height; }

private:
    // Each adds its pieces from `top` down in the content column and returns the height it took.
    double commentCard(const Comment& comment, double top);
    double thread(const std::string& id, const std::optional<QUrl>& link, double top);
    double reply(const Comment& reply, double top);
    double requestCard(const ChangeRequest& request, double top);
    double eventLine(const ActivityItem& line, double top);
    double memoriesCard(double top);
    double header(const QString& name, bool github, const QString& verb, const std::optional<QString>& anchor,
                  const std::optional<DiffReview::Anchor>& file, const QString& when, double top);
    double snippet(const std::string& text, double top);
    double markdown(const std::string& source, double baseSize, double left, double width, double top);
    void hairline(double top);
    void githubLink(const QUrl& link, double top);
    void marker();
    void add(TimelinePiece piece) { m_pieces.push_back(std::move(piece)); }
    TimelinePiece& textPiece(const QString& text, const QFont& font, ThemeColor color, const QRectF& rect);

    const TimelineRow& m_row;
    const Context& m_context;
    double m_left;
    double m_width;
    double m_height = 0;
    std::vector<TimelinePiece> m_pieces;
};
