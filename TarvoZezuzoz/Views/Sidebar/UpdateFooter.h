#pragma once

// The foot of the sidebar while the app's own update is under way: the phase as a ring or a
// symbol, a short title, the one button that moves the update on, a cross to put an offer or a
// failure away, and a link to the release notes. Absent while nothing is going on. It comes in from
// its bottom edge and goes back out there, fading as it moves, unless motion is reduced.

#include <TarvoZezuzoz/Models/Sidebar/UpdatePhase.h>

#include <QString>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QVariantAnimation;
class Updater;

class UpdateFooter final : public QWidget {
    Q_OBJECT

public:
    // What the footer shows for one phase.
    struct Face {
        enum class Lead { ring, offer, relaunch, failure };
        struct Button {
            QString title;
            bool prominent = false;
            UpdatePhase::Action action = UpdatePhase::Action::install;

            friend bool operator==(const Button&, const Button&) = default;
        };

        Lead lead = Lead::ring;
        // The ring's share; none spins.
        std::optional<double> ringFraction;
        QString title;
        // Beside the title, for the phases with a ring.
        std::optional<QString> inlineDetail;
        std::optional<Button> button;
        bool dismissible = false;
        // The line under the title, for an offer, a ready update and a failure.
        std::optional<QString> detailLine;
        bool whatsNew = false;

        friend bool operator==(const Face&, const Face&) = default;
    };

    // None while idle or up to date. `hasReleaseNotes` is whether the update names a page of notes.
    static std::optional<Face> faceOf(const UpdatePhase& phase, bool hasReleaseNotes);

    explicit UpdateFooter(Updater& updater, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    void refresh();
    void dropContent();
    // Moves the row towards `shown`: 1 in place, 0 gone below the bottom edge.
    void moveTo(double shown);
    // At the end of a motion: gone, the footer hides.
    void arrive();
    void placeContent();
    QWidget* mainLine(const Face& face);
    QWidget* detailLine(const Face& face);

    Updater& m_updater;
    QWidget* m_content = nullptr;
    QVariantAnimation* m_motion;
    double m_shown = 0;
    double m_target = 0;
};
