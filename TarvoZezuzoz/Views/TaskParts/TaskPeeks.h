#pragma once

// Peeks: compact one-line glimpses of one aspect of a task for a narrow panel, each leading on to
// the full view when clicked; the rounded box they sit in; the peek of a task's pull request; and the
// glimpse of a task's discussion with the comment rows themselves.
//
// Links leave the app only as http or https addresses: a pull request whose link is anything else,
// or that has none, opens the task's full view instead, and comments are shown with web links kept
// only when they are https and with the app's own task links.

#include <TarvoZezuzoz/Models/PullRequest.h>
#include <TarvoZezuzoz/Models/TaskCompanions.h>
#include <TarvoZezuzoz/Platform/Icons.h>

#include <QUrl>
#include <QWidget>

#include <optional>
#include <vector>

class AppState;
class MarkdownPreview;
class QVBoxLayout;
class ThemedLabel;

class PeekRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 36;
    static constexpr int sidePadding = 12;
    static constexpr int symbolBox = 16;
    // Also the least room between the title or detail and the trailing marks.
    static constexpr int spacing = 8;

    // The row becomes the trailing view's parent; none leaves the place empty.
    PeekRow(Symbol icon, const QString& title, std::optional<QString> detail, QWidget* trailing = nullptr,
            QWidget* parent = nullptr);

    QString title() const;
    // "· 3 of 5 checks"; empty without a detail.
    QString shownDetail() const;
    ThemedLabel* detailLabel() const { return m_detail; }
    QWidget* trailing() const { return m_trailing; }
    bool isHovered() const { return m_hovered; }
    // Rounds the hover fill at the top or bottom corners, where the row meets its group's edge.
    void setRoundedEdges(bool top, bool bottom, double radius);

signals:
    // A click anywhere in the row.
    void activated();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ThemedLabel* m_title;
    ThemedLabel* m_detail = nullptr;
    QWidget* m_trailing;
    bool m_hovered = false;
    bool m_roundTop = false;
    bool m_roundBottom = false;
    double m_radius = 0;
};

// A rounded box stacking peek rows with hairlines between them, indented under the rows' titles.
class PeekGroup final : public QWidget {
    Q_OBJECT

public:
    static constexpr int cornerRadius = 10;
    static constexpr int hairlineIndent = 36;

    explicit PeekGroup(QWidget* parent = nullptr);

    // Replaces the rows; the group becomes their parent. Rows the caller leaves out are simply absent.
    void setRows(const std::vector<QWidget*>& rows);
    void addRow(QWidget* row);
    const std::vector<QWidget*>& rows() const { return m_rows; }
    int hairlineCount() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    std::vector<QWidget*> m_rows;
    QVBoxLayout* m_column;
};

// The peek of a task's pull request: "#42", how its checks stand, its state chip. A click opens its
// page in the browser when it has an http or https one, else the task's full view.
class PullRequestRow final : public PeekRow {
    Q_OBJECT

public:
    static constexpr auto localHelp = "A local repo: open the full view for its branch";
    static constexpr auto fullViewHelp = "Open the full view";

    explicit PullRequestRow(PullRequest pr, QWidget* parent = nullptr);

    const PullRequest& pullRequest() const { return m_pr; }
    // The page a click opens; absent when a click opens the full view.
    const std::optional<QUrl>& webAddress() const { return m_webAddress; }

signals:
    void openFull();
    // The pull request's web page, for the app's link opener.
    void pageRequested(const QUrl& page);

private:
    void open();

    PullRequest m_pr;
    std::optional<QUrl> m_webAddress;
};

// The comment rows of a discussion: avatar, "You" or the author's first name, the anchor pill, when
// it was written, and the Markdown text. "You" is decided by member identity, never by a name.
class DiscussionList final : public QWidget {
    Q_OBJECT

public:
    static constexpr int commentSpacing = 14;

    DiscussionList(AppState& state, std::vector<Comment> comments, double avatarSize, QWidget* parent = nullptr);

    void setComments(std::vector<Comment> comments);
    const std::vector<Comment>& comments() const { return m_comments; }
    // The rows in list order.
    const std::vector<QWidget*>& rows() const { return m_rows; }
    // The name heading each row, in order.
    QStringList shownNames() const;
    // Whether a link in a comment may be followed: https addresses and the app's own task links.
    static bool isFollowedLink(const QString& link);

private:
    void rebuild();
    QWidget* makeRow(const Comment& comment);

    AppState& m_state;
    std::vector<Comment> m_comments;
    double m_avatarSize;
    std::vector<QWidget*> m_rows;
    QVBoxLayout* m_column;
};

// The glimpse of a task's discussion: a "Discussion" caption, "3 more" leading to the full view when
// comments are left out, and the latest `shown` comments, newest at the bottom.
class DiscussionPeek final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 10;
    static constexpr double avatarSize = 24;

    DiscussionPeek(AppState& state, std::vector<Comment> comments, int shown, QWidget* parent = nullptr);

    void setComments(std::vector<Comment> comments);
    DiscussionList* list() const { return m_list; }
    // "3 more", or empty when every comment is shown.
    QString moreText() const;
    QWidget* moreLink() const { return m_more; }
    // "Open full view (Ctrl+Return)", with the shortcut as this desktop writes it.
    static QString moreHelp();

signals:
    void openFull();

private:
    void refresh();

    std::vector<Comment> m_comments;
    int m_shown;
    QWidget* m_more;
    DiscussionList* m_list;
};
