#pragma once

// The mockups section's tabs, one per mockup in the task's order, and the marker under the current
// one: the card-coloured rounded outline that moves from the tab left to the tab chosen along the
// quick spring, landing at once while the desktop asks for less motion. Choosing another mockup
// changes the tabs in place; only a tab's title, kind, version or status changing makes them again.

#include <TarvoZezuzoz/Models/Mockup.h>

#include <QRectF>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QHBoxLayout;

class MockupTabs final : public QWidget {
    Q_OBJECT

public:
    using Choose = std::function<void(const std::string& mockupID)>;

    MockupTabs(Choose choose, QWidget* parent = nullptr);

    // Shows `mockups` with the one of `currentID` marked; a change of the current one alone moves
    // the marker there.
    void bind(const std::vector<Mockup>& mockups, const std::string& currentID);

    // Where the marker is drawn now, in this widget's coordinates; empty without tabs.
    QRectF markerRect() const;
    // The place the marker rests at under the current tab.
    QRectF restingRect() const;
    static const QString markerMotion;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What a tab shows of its mockup: a change to any of these makes the tabs again.
    struct Face {
        std::string id;
        std::string title;
        bool terminal = false;
        int version = 1;
        Mockup::Status status = Mockup::Status::proposed;

        friend bool operator==(const Face&, const Face&) = default;
    };
    static Face faceOf(const Mockup& mockup);

    class Tab;

    void rebuild(const std::vector<Face>& faces);
    void markCurrent(int current);

    Choose m_choose;
    QHBoxLayout* m_row;
    std::vector<Face> m_faces;
    std::vector<Tab*> m_tabs;
    int m_current = -1;
    // The marker's place when its move began, and how far along the spring it has come (1: at rest).
    QRectF m_from;
    double m_moved = 1;
};
