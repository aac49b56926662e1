#pragma once

// The building blocks of the task page's decision cards: the request-changes button, the group that
// lays two or three decision buttons out in a row or, when they do not fit, in a column, and the
// sign-off pieces of the review and approval cards. The primary and secondary buttons themselves are
// the shared ones (`PrimaryButton`, `SecondaryButton`) in their decision form.

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Models/Agent.h>

#include <QWidget>

#include <vector>

class ThemedLabel;

// A decision-form secondary button titled "Request changes".
class RequestChangesButton final : public SecondaryButton {
    Q_OBJECT

public:
    static constexpr auto title = "Request changes";

    explicit RequestChangesButton(QWidget* parent = nullptr);
};

// Two or three buttons side by side, sharing the width, when their natural widths and the gaps fit;
// otherwise one above the other, each as wide as the group.
class DecisionButtons final : public QWidget {
    Q_OBJECT

public:
    static constexpr int gap = 8;

    // The buttons in display order; the group becomes their parent.
    explicit DecisionButtons(std::vector<QAbstractButton*> content, QWidget* parent = nullptr);

    const std::vector<QAbstractButton*>& content() const { return m_content; }
    // Whether the buttons sit in a row at the given width (the current width when not given).
    bool fitsInRow(int width) const;
    bool isRow() const { return fitsInRow(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();

    std::vector<QAbstractButton*> m_content;
};

// A row of pips, `done` of them filled out of `needed` (one pip at least).
class SignOffMeter final : public QWidget {
    Q_OBJECT

public:
    static constexpr int pipWidth = 18;
    static constexpr int pipHeight = 4;
    static constexpr int pipGap = 4;

    SignOffMeter(int done, int needed, QWidget* parent = nullptr);

    void setCounts(int done, int needed);
    int done() const { return m_done; }
    int needed() const { return m_needed; }
    int pipCount() const;
    bool isPipFilled(int index) const { return index < m_done; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_done;
    int m_needed;
};

// One person who has signed off: avatar, "You" or their first name, what they did, a check mark.
// "You" is decided by member identity (`isSameMember`), never by a name shared with someone else.
class SignOffRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr double avatarSize = 20;
    static constexpr double fontSize = 12.5;

    SignOffRow(Agent person, QString text, const Agent& me, QWidget* parent = nullptr);

    const Agent& person() const { return m_person; }
    QString shownName() const;
    QString shownText() const;
    // Fades in from a little above, as a row joining its list does.
    void animateIn();

private:
    Agent m_person;
    ThemedLabel* m_name;
    ThemedLabel* m_text;
};

// One sign-off still missing: a dashed circle and what is missing, in the attention colour when
// highlighted. `pendingSignOffText` words the real number missing.
class PendingSignOffRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr double circleSize = 20;
    static constexpr double fontSize = 12.5;

    PendingSignOffRow(QString text, bool highlight, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString shownText() const;
    void setHighlight(bool highlight);
    bool isHighlighted() const { return m_highlight; }
    // The colour the text is drawn in now.
    ThemeColor textColor() const;

private:
    ThemedLabel* m_text;
    bool m_highlight;
};
