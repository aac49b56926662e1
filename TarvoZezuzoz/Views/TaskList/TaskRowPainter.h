#pragma once

// Draws the task list's two kinds of line straight onto a painter, so that a list of thousands of
// tasks costs only the lines on screen: a group's header (chevron, state symbol, name, count) and a
// task's row (id, title, badges, effort, goal, progress, people, age) with its selection, cursor and
// separator marks. Symbols are drawn once per colour and size and kept.

#include <TarvoZezuzoz/Models/TaskListRules.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QRect>

#include <optional>
#include <string>

class QPainter;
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
    };

    struct Header {
        TaskState state = TaskState::drafting;
        int count = 0;
        bool folded = false;
    };

    TaskRowPainter();

    void paintHeader(QPainter& painter, const QRect& rect, const Header& header, Scheme scheme, qreal devicePixelRatio);
    void paintRow(QPainter& painter, const QRect& rect, const ZezuzozTask& task, const Look& look);

private:
    const QPixmap& symbol(const Symbol& name, const QColor& color, double size, qreal devicePixelRatio);
    void paintMarks(QPainter& painter, const QRect& rect, const ZezuzozTask& task, const Look& look);
    int paintBadges(QPainter& painter, int x, const QRect& rect, const ZezuzozTask& task, const Look& look, bool measureOnly);
    int paintEffort(QPainter& painter, int x, int cap, const QRect& rect, const std::string& effort, const Look& look, bool measureOnly);
    void paintProgress(QPainter& painter, const QRect& box, const ZezuzozTask& task, const Look& look);
    void paintPeople(QPainter& painter, const QRect& box, const ZezuzozTask& task, const Look& look);
    void paintAvatar(QPainter& painter, const QRectF& face, const Agent& agent, Scheme scheme);
    int paintCapsule(QPainter& painter, int x, const QRect& rect, const CapsuleStyle& style, const Look& look, bool measureOnly);

    QFont m_idFont;
    QFont m_titleFont;
    QFont m_goalFont;
    QFont m_smallFont;
    QFont m_digitsFont;
    QFont m_headerNameFont;
    QFont m_headerCountFont;
    QFont m_badgeFont;
    QFont m_effortFont;
    QFont m_avatarFont;
    QHash<QString, QPixmap> m_symbols;
};
