#pragma once

// The timeline section of a task's page: "Timeline" with its four filter chips over one list of the
// task's comments, change requests, activity and memories, oldest first, each comment with its thread.
// The list is one item model fed by the task's id on the change stream: an entry that arrives or
// changes redraws its own row, and the reader's place on the page stays put when rows arrive above
// it. At most one reply box is open; what is typed in it stays until it is sent.

#include "ReplyBox.h"
#include "TimelineRowsModel.h"

#include <TarvoZezuzoz/Models/Timeline/TimelineEntries.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/Views/HoverCards/TaskRefHover.h>

#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <map>
#include <optional>
#include <string>

class AppState;
class QAbstractButton;
class QListView;
class ThemedLabel;
class TimelineDelegate;
struct ListChanges;

class TaskTimeline final : public QWidget {
    Q_OBJECT

public:
    // The scripted demo's notice: its text object names the comment whose reply box opens.
    static inline const QString demoReply = QStringLiteral("TaskTimeline.demoReply");

    TaskTimeline(AppState& state, std::string taskID, QWidget* parent = nullptr);

    TimelineEntries::Filter filter() const { return m_filter; }
    void setFilter(TimelineEntries::Filter filter);
    const std::optional<std::string>& replyingTo() const { return m_replyingTo; }
    // Opens the box of the comment's thread with an empty field, closing any other.
    void openReply(const std::string& commentID);
    // Shows a memory of the memories card in its goal's Memory section.
    void showMemory(const std::string& memoryID);
    // Closes the box; what was typed stays until a box is opened again.
    void closeReply();
    const QString& replyDraft() const { return m_replyDraft; }
    // Sends the trimmed draft as a reply in the open thread; the field empties only once it went out.
    bool sendReply();

    QListView* list() const { return m_list; }
    TimelineRowsModel& rows() { return m_model; }
    ReplyBox* replyBox() const { return m_box; }
    // Takes the task's data again now instead of at the next coalesced refresh.
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The rows are as wide as the list's viewport, which its layout may resize after this view.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void followWidth();
    // The text drawn under a point of the list's viewport, and where it lies there.
    TaskRefHover::ShownDocument documentAt(std::optional<QPoint> at) const;
    void followTasks(const ListChanges& changes);
    std::vector<Comment> comments() const;
    // What the rows of one refresh point into.
    struct Built {
        std::vector<Comment> joined;
        std::vector<ChangeRequest> requests;
        TimelineEntries::ReplyRefs replies;
        std::vector<TimelineEntries::EntryRef> entries;
    };
    std::vector<TimelineRowRef> build(Built& held) const;
    void showRows(const std::vector<TimelineRowRef>& rows);
    void fitHeight();
    void followEditor();
    QWidget* makeReplyBox(QWidget* parent, const std::string& commentID);
    QAbstractButton* chip(TimelineEntries::Filter filter);
    void answerDemo(const QString& name, const QVariant& object);
    // The row at the top of the page's view and how far below the view's top it starts, to put back
    // once rows arrived above it.
    struct Place {
        std::string key;
        int offset = 0;
    };
    std::optional<Place> readerPlace() const;
    void keepPlace(const Place& place);

    AppState& m_state;
    std::string m_taskID;
    TimelineEntries::Filter m_filter = TimelineEntries::Filter::all;
    std::optional<std::string> m_replyingTo;
    QString m_replyDraft;
    TimelineRowsModel m_model;
    TimelineDelegate* m_delegate;
    QListView* m_list;
    ThemedLabel* m_empty;
    std::map<TimelineEntries::Filter, QAbstractButton*> m_chips;
    QPointer<ReplyBox> m_box;
    // The row whose reply box is open, followed as rows arrive and go.
    QPersistentModelIndex m_editorAt;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
    CoalescedCall m_fitCall{*this, [this] { fitHeight(); }};
};
