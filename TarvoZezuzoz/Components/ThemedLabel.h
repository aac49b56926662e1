#pragma once

// A label whose text takes a theme colour and follows the scheme: when the palette it inherits
// changes, it takes the colour's member for the new scheme. Only its text role is its own, so the
// scheme keeps coming from its parents.

#include <TarvoZezuzoz/Components/LabelDocumentSizes.h>
#include <TarvoZezuzoz/Components/Layout/RecentHeights.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QSize>
#include <QSizePolicy>
#include <QStringList>

#include <optional>
#include <string>

class QPainter;

class ThemedLabel final : public QLabel {
    Q_OBJECT

public:
    ThemedLabel(const QString& text, ThemeColor color, const QFont& font, QWidget* parent = nullptr);

    // The labels views make over and over: plain text on one line, or wrapped at the room it is
    // given; named when a test or the snapshot tool needs to find it.
    static ThemedLabel* line(const QString& text, ThemeColor color, const QFont& font, QWidget* parent = nullptr,
                             const QString& name = {});
    static ThemedLabel* line(const std::string& text, ThemeColor color, const QFont& font, QWidget* parent = nullptr,
                             const QString& name = {});
    static ThemedLabel* wrapped(const QString& text, ThemeColor color, const QFont& font, QWidget* parent = nullptr,
                                const QString& name = {});
    static ThemedLabel* wrapped(const std::string& text, ThemeColor color, const QFont& font,
                                QWidget* parent = nullptr, const QString& name = {});
    // On one line, cut at its end with an ellipsis when its row is short (see setElidedAtEnd).
    static ThemedLabel* elided(const QString& text, ThemeColor color, const QFont& font, QWidget* parent = nullptr,
                               const QString& name = {});
    static ThemedLabel* elided(const std::string& text, ThemeColor color, const QFont& font, QWidget* parent = nullptr,
                               const QString& name = {});
    // Wrapped and taking the row's spare width, so a line of it beside others ends at the row's
    // edge rather than at its own text's width.
    static ThemedLabel* filling(const QString& text, ThemeColor color, const QFont& font, QWidget* parent = nullptr,
                                const QString& name = {});

    void setColor(ThemeColor color);
    // Wraps the text at `maximumWidth` and takes the size it then needs: short text keeps its own
    // width, every line of long text shows.
    void fitWrapped(int maximumWidth);
    ThemeColor color() const { return m_color; }
    // Keeps the text on one line, cut short at its end with an ellipsis when the label is given
    // less room than the text needs; text() stays whole. The label then asks its layout for its
    // whole text's width but can make do with a letter and the ellipsis, so a narrow row cuts the
    // text rather than pushing its neighbours past the row's edge.
    QSize minimumSizeHint() const override;
    // A label whose text QLabel lays out in a document measures it in a document of its own, each
    // width once (see LabelDocumentSizes), with the sizes QLabel gives.
    QSize sizeHint() const override;
    void setElidedAtEnd(bool elided);
    bool elidedAtEnd() const { return m_elided; }
    // A wrapped label that asks its row for the width its text takes on one line, and wraps only
    // when the row gives it less; a wrapped label otherwise asks for a width of its own guessing,
    // and a short text breaks beside a stretch that has room for it.
    void setAsksForOneLine(bool asks);
    // Wraps the text onto at most `lines` lines, as tall as the lines it shows: a text that needs
    // more ends its last line with an ellipsis, its whole text in its tooltip. None lifts the limit;
    // a label cut on one line has none.
    void setLineLimit(int lines);
    int lineLimit() const { return m_lineLimit; }
    // Draws the line of a struck-out font in this colour rather than the text's, the text on one
    // line; none draws it in the text's colour, as the font does.
    void setStrikeColor(std::optional<ThemeColor> color);
    const std::optional<ThemeColor>& strikeColor() const { return m_strike; }

    // Each width's height is measured once while the text and what shapes it stay the same: a
    // wrapped label of rich text lays its whole document out for every measure, and a column asks
    // each of its labels again whenever anything in it changes.
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColor();

    bool drawsOwnStrike() const;
    void paintOneLine(QPainter& painter);
    void paintLines(QPainter& painter, const QStringList& lines);

    // Everything a measured height depends on besides the width.
    struct Shaping {
        QString text;
        QFont font;
        bool wrapped = false;
        Qt::TextFormat format = Qt::PlainText;
        int margin = 0;
        int indent = 0;
        QMargins contents;
        int lineLimit = 0;
        friend bool operator==(const Shaping&, const Shaping&) = default;
    };
    Shaping shaping() const;

    // QLabel lays its text out again for its size hints each time the text changes (a wrapped one
    // three times over); the rows and cards of a page shown again, for the same tasks, ask again
    // for sizes they had. The labels share the hints of the texts measured last, kept with
    // everything else QLabel reads for them.
    struct HintInputs {
        Shaping shaping;
        int alignment = 0;
        int minimumWidth = 0;
        int maximumWidth = 0;
        int frameWidth = 0;
        QSizePolicy policy;
        bool buddy = false;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        int dpi = 0;
        friend bool operator==(const HintInputs&, const HintInputs&) = default;
    };
    struct HintInputsHash {
        std::size_t operator()(const HintInputs& inputs) const;
    };
    struct Hints {
        QSize size;
        QSize minimum;
    };
    // QLabel's own hints of a text it lays out with the font's metrics.
    Hints plainHints() const;

    ThemeColor m_color;
    mutable std::optional<Shaping> m_measuredShaping;
    mutable RecentHeights m_heights;
    mutable LabelDocumentSizes m_documentSizes;

    bool m_elided = false;
    bool m_asksForOneLine = false;
    int m_lineLimit = 0;
    std::optional<ThemeColor> m_strike;
};
