#pragma once

// What a card is made of, for the card's own files: the elements it draws and the builder that lays
// its rows out top to bottom. The header row of markers is built in TaskCardMarkers.cpp, the rows
// under it in TaskCardRows.cpp, and TaskCard.cpp paints what they made.

#include <TarvoZezuzoz/Components/Task/TaskPaint.h>
#include <TarvoZezuzoz/Models/Board/TaskCardRules.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>
#include <TarvoZezuzoz/Views/Board/TaskCard.h>

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace TaskCardDrawing {

// One drawn element of the card, in the card's own coordinates.
struct Element {
    QRectF rect;
    std::function<void(QPainter&, Scheme, const QRectF&)> draw;
    QString help;
    // A help worked out only under the pointer, for one whose measure costs more than the card's drawing.
    std::function<QString()> helpLater;
    std::optional<TaskCard::Hit> hit;
    QString text;
    // It moves by itself (a spinner, a countdown): drawn again while the rest stays.
    bool moves = false;
};

inline QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

// `text` on one line in `box`, cut at its end with an ellipsis when it is wider.
void drawText(QPainter& painter, const QRectF& box, const QFont& font, const QColor& ink, const QString& text);
// A marker's chip: the header's markers and the queued footer's stage.
TaskPaint::Chip markerChip(QString text, const QColor& ink, const QColor& fill, std::optional<double> radius);

// Builds the card's elements top to bottom; each row adds itself below the last.
class CardBuilder {
public:
    // A measuring builder finds the height alone: its rows take their room and add nothing to draw.
    enum class Mode { build, measure };

    CardBuilder(const TaskCard::Inputs& inputs, const TaskCardFacts& facts, TaskCard::TimePoint now, int width, Mode mode = Mode::build);
    // The selection changes the border alone, so a builder does without it.
    CardBuilder(const ZezuzozTask& task, std::optional<int> position, bool mergeButton, const TaskCardFacts& facts,
                TaskCard::TimePoint now, int width, Mode mode);

    std::vector<Element> build(int& height);

private:
    struct HeaderItem {
        double width = 0;
        double height = 0;
        std::function<void(QPainter&, Scheme, const QRectF&)> draw;
        QString help;
        QString text;
        // The repository chip, the id and the attention badge give up room, in this order, when
        // the row is too narrow, each down to its narrowest.
        int shrinkOrder = 0;
        double narrowest = 0;
    };

    double row(double rowHeight);
    void add(QRectF rect, std::function<void(QPainter&, Scheme, const QRectF&)> draw, QString help = {},
             QString text = {}, std::optional<TaskCard::Hit> hit = std::nullopt);
    double left() const { return TaskCard::padding; }
    double right() const { return TaskCard::padding + m_content; }

    static HeaderItem chipItem(std::function<TaskPaint::Chip(Scheme)> make, QString help, QString text);
    std::vector<HeaderItem> headerItems() const;
    std::optional<HeaderItem> queueItem() const;
    std::optional<HeaderItem> unseenItem() const;
    std::optional<HeaderItem> repoItem() const;
    std::optional<HeaderItem> priorityItem() const;
    std::optional<HeaderItem> riskItem() const;
    std::optional<HeaderItem> attentionItem() const;
    HeaderItem idItem() const;
    static void shrink(std::vector<HeaderItem>& items, double excess);
    double headerHeight(const QSizeF& avatarBox) const;
    void header();

    void title();
    void effort();
    void originRow(const TaskCardRules::OriginLine& line, Symbol symbol);
    void origins();
    void footer();
    void queuedFooter();
    void proof();
    void queuedChanges();
    void mergeButton();

    const ZezuzozTask& m_task;
    std::optional<int> m_position;
    bool m_mergeButtonShown;
    const TaskCardFacts& m_facts;
    TaskCard::TimePoint m_now;
    double m_content;
    bool m_measuring;
    double m_y = TaskCard::padding;
    int m_rows = 0;
    std::vector<Element> m_elements;
};

} // namespace TaskCardDrawing
