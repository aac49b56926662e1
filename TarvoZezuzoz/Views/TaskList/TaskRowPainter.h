#pragma once

// Draws the task list's two kinds of line straight onto a painter, so that a list of thousands of
// tasks costs only the lines on screen: a group's header (chevron, state symbol, name, count) and a
// task's row (id, title, badges, effort, goal, progress, people, age) with its selection, cursor and
// separator marks. Symbols, avatars and tags are drawn once and kept.

#include <TarvoZezuzoz/Components/CutTexts.h>
#include <TarvoZezuzoz/Models/TaskList/TaskListRules.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QFont>
#include <QRect>
#include <QRectF>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class TaskProgressFooter;
struct CapsuleStyle;
struct ZezuzozTask;

class TaskRowPainter {
public:
    static constexpr int headerHeight = 34;
    static constexpr int rowHeight = 40;
    static constexpr int padding = 24;
    static constexpr int columnSpacing = 12;

    // What a row's look depends on besides its task.
    struct Look {
        Scheme scheme = Scheme::light;
        TaskListRules::Columns columns;
        Agent me;
        ZezuzozTask::TimePoint now;
        bool selected = false;
        bool cursor = false;
        qreal devicePixelRatio = 1;
        // Where the texts the row cuts short are kept whole, when the caller keeps them.
        CutTexts::Row* cuts = nullptr;
    };

    struct Header {
        TaskState state = TaskState::drafting;
        int count = 0;
        bool folded = false;
    };

    TaskRowPainter();

    void paintHeader(QPainter& painter, const QRect& rect, const Header& header, Scheme scheme, qreal devicePixelRatio);
    // The progress column is the task's compact progress footer. Returns where the effort chip was
    // drawn, when the row shows one.
    std::optional<QRectF> paintRow(QPainter& painter, const QRect& rect, const ZezuzozTask& task, const TaskProgressFooter& footer,
                                   const Look& look);
    // What the first rows drawn in the process would otherwise do on the spot, in steps small enough
    // for a turn of the event loop each: the font database and each font's glyphs, the group
    // symbols, and the first member picture (its widget, its photo request). Each step keeps what
    // it made where the paints find it.
    std::vector<std::function<void()>> preparations(Scheme scheme, qreal devicePixelRatio, const Agent& someone) const;
    // Where the effort chip goes in a row `rect` from `x`: inside the form's width cap, offered `room`
    // (none: the cap) and never past it.
    static QRectF effortFrame(const std::string& effort, int cap, std::optional<int> room, const QRect& rect, int x);

private:
    int paintTrailing(QPainter& painter, const QRect& rect, const ZezuzozTask& task, const TaskProgressFooter& footer, int progressWidth,
                      const Look& look);
    int progressWidth(QPainter& painter, const QRect& rect, const ZezuzozTask& task, const TaskProgressFooter& footer, const Look& look);
    int leadingWidth(QPainter& painter, const QRect& rect, const ZezuzozTask& task, const Look& look);
    int idColumnWidth(const ZezuzozTask& task) const;
    std::optional<QRectF> paintLeading(QPainter& painter, const QRect& rect, int right, const ZezuzozTask& task, const Look& look);
    void paintTitle(QPainter& painter, const QRect& box, const ZezuzozTask& task, const Look& look);
    void paintMarks(QPainter& painter, const QRect& rect, const ZezuzozTask& task, const Look& look);
    int paintBadges(QPainter& painter, int x, const QRect& rect, const ZezuzozTask& task, const Look& look, bool measureOnly);
    void paintPeople(QPainter& painter, const QRect& box, const ZezuzozTask& task, const Look& look);
    int paintCapsule(QPainter& painter, int x, const QRect& rect, const CapsuleStyle& style, const Look& look, bool measureOnly);

    QFont m_idFont;
    QFont m_titleFont;
    QFont m_goalFont;
    QFont m_digitsFont;
    QFont m_headerNameFont;
    QFont m_headerCountFont;
};
