#pragma once

// What fills the page area: the factory's loading view, the composer, the task open in full, or
// the screen of the current destination, with the goal editor laid over them while it is open.
// A page is made afresh only when what it shows changes; the page under the goal editor stays.
// A new page comes in turns of its own, under the page in view, which stays in view until then: it
// is made in one, shown and laid out in the next without drawing, and readies its first drawing
// in the ones after if it asks to; then it takes the place of the page before and is drawn once.

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class AppState;
class ClientFollow;

class DestinationRouter final : public QWidget {
    Q_OBJECT

public:
    explicit DestinationRouter(AppState& state, QWidget* parent = nullptr);

    // The page shown now and the goal editor, when open.
    QWidget* page() const { return m_page; }
    QWidget* editor() const { return m_editor; }
    // A page is made that has not taken its place yet, or has not been drawn yet.
    bool bringsPage() const { return m_steps.isActive(); }
    // Rebuilds now if a rebuild is pending, and puts a page that is coming in place.
    void flush();

private:
    void rebuild();
    QString pageKey() const;
    QWidget* makePage();
    QWidget* pageForKey() const;
    void bringPage(const QString& key);
    void takeNextStep();
    void showUnderPage();
    void placeComingPage();
    void coverPage();
    void redirectWithoutGoals();
    void placeEditor();

    AppState& m_state;
    ClientFollow* m_refresh;
    QWidget* m_page = nullptr;
    QString m_pageKey;
    // The page made for the key now, until it shows.
    QPointer<QWidget> m_coming;
    QString m_comingKey;
    QTimer m_steps;
    QWidget* m_editor = nullptr;
    QString m_editorKey;
};
