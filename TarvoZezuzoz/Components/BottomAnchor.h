#pragma once

// Holds a scroll area at its bottom while its content grows or shrinks, from the moment it is
// attached until the person scrolls it themselves. Screens that a launch asks to open at their
// end ("scroll" = "bottom") attach one when they are built.

#include <QObject>

#include <optional>
#include <string>
#include <string_view>

class DefaultsStore;
class QAbstractScrollArea;
class QScrollBar;

class BottomAnchor final : public QObject {
    Q_OBJECT

public:
    // Owned by the area's vertical scroll bar; moves it to the bottom at once.
    static BottomAnchor& attach(QAbstractScrollArea& area);
    // The launch setting that asks for it, and the one value that does.
    static constexpr std::string_view settingKey = "scroll";
    static bool asked(const std::optional<std::string>& scroll) { return scroll == "bottom"; }
    // Attached only when the stored setting asks for it.
    static BottomAnchor* attachIfAsked(QAbstractScrollArea& area, const DefaultsStore& defaults);

    // Still holding the bottom: the person has not scrolled since.
    bool holding() const { return m_holding; }

private:
    explicit BottomAnchor(QScrollBar& bar);

    bool m_holding = true;
};
