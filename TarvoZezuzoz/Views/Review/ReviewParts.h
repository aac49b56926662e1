#pragma once

// The small pieces the review views share: the theme colour of a tone, the symbol of a name, the
// rounded frame a card sits on, a clickable row, a painted button, and the three views of a review
// round: `VerdictPill`, `RoundTrack` and `FindingRow`.

#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Models/AutoReview.h>
#include <TarvoZezuzoz/Models/Review/ReviewRules.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QAbstractButton>
#include <QFont>
#include <QWidget>

#include <optional>
#include <string_view>

class QBoxLayout;
class Spinner;

namespace ReviewParts {

ThemeColor tone(ReviewRules::Tone tone);
// The colour at a share of its opacity.
ThemeColor faded(ThemeColor color, double opacity);
// A symbol of the icon map by name; a name it lacks draws the question symbol.
Symbol symbol(std::string_view name);
QString qt(const std::string& text);
// A row or column layout on `box` with no margins.
QBoxLayout* row(QWidget* box, int spacing);
QBoxLayout* column(QWidget* box, int spacing);

// A rounded rectangle filled and outlined inside its edge, with a bar along its leading edge when
// given one.
class Frame : public QWidget {
public:
    struct Look {
        ThemeColor fill;
        std::optional<ThemeColor> outline;
        double radius = 12;
        std::optional<ThemeColor> leadingBar;
    };
    // The keyboard cursor's ring: a 2-pixel accent line inside the edge.
    void setRing(bool ring);
    bool hasRing() const { return m_ring; }
    explicit Frame(Look look, QWidget* parent = nullptr);
    void setLook(Look look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
    bool m_ring = false;
};

// A row whose whole rectangle takes the click; its content is laid out on it.
class ClickArea final : public QAbstractButton {
public:
    explicit ClickArea(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A button drawn by the card that shows it: an optional spinner or symbol, the title, on a rounded
// rectangle in its fill (at its strength) with an optional outline.
class CardButton final : public QAbstractButton {
public:
    struct Look {
        ThemeColor ink;
        ThemeColor fill;
        std::optional<ThemeColor> outline;
        QFont font;
        int height = 32;
        int sidePadding = 10;
        int spacing = 5;
        double symbolSize = 10.5;
    };
    CardButton(const QString& title, std::optional<Symbol> icon, Look look, QWidget* parent = nullptr);
    void setStrength(double strength);
    double strength() const { return m_strength; }
    void setSpinning(bool spinning);
    bool isSpinning() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<Symbol> m_icon;
    Look m_look;
    double m_strength = 1;
    Spinner* m_spinner;
};

// A capsule `share` of the width long (never under `minimumWidth`), over a track when given one.
class CapsuleBar final : public QWidget {
public:
    CapsuleBar(double share, ThemeColor color, std::optional<ThemeColor> track, int height, double minimumWidth, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_share;
    ThemeColor m_color;
    std::optional<ThemeColor> m_track;
    double m_minimumWidth;
};

CapsuleStyle pillStyle(const ReviewRules::Look& look, double height, double padding);

// The badge of a round's verdict.
class VerdictPill final : public CapsuleBadge {
public:
    explicit VerdictPill(ReviewRound::Verdict verdict, QWidget* parent = nullptr);
};

// One slot per round the budget allows, each coloured by what happened in it.
class RoundTrack final : public QWidget {
public:
    explicit RoundTrack(const AutoReview& review, QWidget* parent = nullptr);
};

// One finding: severity, text with its kind, file and round, and whether it is open or fixed.
class FindingRow final : public QWidget {
public:
    explicit FindingRow(const ReviewFinding& finding, QWidget* parent = nullptr);
};

} // namespace ReviewParts
