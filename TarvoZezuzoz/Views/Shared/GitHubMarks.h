#pragma once

// The small pieces that give pull requests and CI checks their look: the marks of a pull request's
// states, the state chip, a branch name that copies itself, the link to the pull request's page,
// the progress bar of its checks and the glyph of one check's state.

#include <TarvoZezuzoz/Models/PullRequest.h>
#include <TarvoZezuzoz/Models/PullRequests/CheckSummary.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QByteArray>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

#include <optional>
#include <string>

class AppState;

enum class GitHubMark { logo, open, draft, merged, closed };

namespace GitHubMarks {

// The symbol a mark is drawn with when the app carries no picture of it.
Symbol symbol(GitHubMark mark);
// The mark's packaged picture, ":/github/<name>.svg", kept once read; none when the app carries
// none for it or it cannot be read, and then the next ask tries again.
std::optional<QByteArray> bundled(GitHubMark mark);
// The mark in a `size` square of `color`: its packaged picture as a mask, else its symbol at four
// fifths of the size, centred.
QPixmap pixmap(GitHubMark mark, const QColor& color, double size, qreal devicePixelRatio);
GitHubMark ofState(PullRequest::State state);
// "Draft", "Open", "Merged", "Closed".
QString stateLabel(PullRequest::State state);
// The glyph of a summary's tone and its colour.
Symbol toneSymbol(CheckSummary::Tone tone);
ThemeColor toneColor(CheckSummary::Tone tone);
ThemeColor checkColor(CICheck::Status status);
// The glyph of one check's state inside its disc: a spinner while it runs.
QWidget* checkIcon(CICheck::Status status, QWidget* parent);

} // namespace GitHubMarks

// A mark in a square of its own, in a theme colour.
class GitHubIcon final : public QWidget {
    Q_OBJECT

public:
    GitHubIcon(GitHubMark mark, ThemeColor color, double size, QWidget* parent = nullptr);

    GitHubMark mark() const { return m_mark; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GitHubMark m_mark;
    ThemeColor m_color;
    double m_size;
};

// A pull request's state as a capsule: tinted and small beside a peek, solid and larger on its card.
class PRStateChip final : public QWidget {
    Q_OBJECT

public:
    enum class Style { compact, large };

    PRStateChip(PullRequest::State state, Style style, QWidget* parent = nullptr);

    PullRequest::State state() const { return m_state; }
    QString label() const { return GitHubMarks::stateLabel(m_state); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PullRequest::State m_state;
    Style m_style;
};

// A branch name in blue; a click puts it on the clipboard and says so in a toast.
class BranchPill final : public QWidget {
    Q_OBJECT

public:
    BranchPill(AppState& state, std::string name, const QString& role, QWidget* parent = nullptr);

    const std::string& name() const { return m_name; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    AppState& m_state;
    std::string m_name;
    bool m_hovering = false;
};

// "Open on GitHub": hands the pull request's page to the app's link opener.
class OpenOnGitHubButton final : public QWidget {
    Q_OBJECT

public:
    OpenOnGitHubButton(QUrl url, QWidget* parent = nullptr);

    const QUrl& url() const { return m_url; }
    QSize sizeHint() const override;

signals:
    void opened(const QUrl& url);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QUrl m_url;
    bool m_hovering = false;
};

// A thin bar split into the checks' states in proportion to their counts.
class CheckProgressBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 5;
    static constexpr double gap = 2;

    explicit CheckProgressBar(CheckSummary summary, QWidget* parent = nullptr);

    const CheckSummary& summary() const { return m_summary; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CheckSummary m_summary;
};
