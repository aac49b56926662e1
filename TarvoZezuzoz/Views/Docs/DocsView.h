#pragma once

// The docs screen: every live doc of the organisation grouped under its goal, newest first within a
// goal, with a button to start a new doc. Signed out it lists the sample doc and makes none. Rows
// are kept by doc id, so a rename field stays open across the factory's updates.

#include <QPointer>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

class AppState;
class DocRow;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;
class ClientFollow;
class ThemedLabel;

class DocsView final : public QWidget {
    Q_OBJECT
public:
    explicit DocsView(AppState& state, QWidget* parent = nullptr);

    void flush();
    // Opens the new-doc sheet over the window; only signed in.
    void openSheet();
    DocRow* row(const std::string& id) const;

private:
    void refresh();
    void takeRequest();

    AppState& m_state;
    ClientFollow* m_schedule;
    ThemedLabel* m_count;
    QPushButton* m_new;
    QStackedLayout* m_content;
    QVBoxLayout* m_groups;
    std::map<std::string, DocRow*> m_rows;
    std::vector<QWidget*> m_headers;
    QPointer<QWidget> m_sheet;
};
