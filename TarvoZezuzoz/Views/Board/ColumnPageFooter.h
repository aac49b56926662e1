#pragma once

// The last row of a paged column: how many cards show of how many, and "Show all". A quarter of a
// second after it comes into view it asks for the next page by itself, so a column keeps growing
// page by page while its end stays in view; leaving the view first cancels the request. One footer
// serves a column's pages one after another: a new page is as if the footer came anew, out of view
// until its view says otherwise, so each page waits its own delay.

#include <TarvoZezuzoz/Models/Board/BoardColumnsModel.h>

#include <QPointer>
#include <QWidget>

#include <chrono>

class Clock;
class QAbstractButton;
class ThemedLabel;

class ColumnPageFooter final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds nextPageDelay{250};
    static constexpr int rowHeight = 28;

    ColumnPageFooter(Board::Page page, Clock& clock, QWidget* parent = nullptr);

    const Board::Page& page() const { return m_page; }
    // Shows another page; any waiting request is cancelled and the footer counts as out of view.
    void setPage(Board::Page page);
    QString text() const;
    QAbstractButton& showAll() const { return *m_showAll; }
    bool isInView() const { return m_inView; }
    // Coming into view starts the delayed request; leaving it cancels the request.
    void setInView(bool inView);
    bool isWaiting() const { return !m_wait.isNull(); }

signals:
    void more();
    void all();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void cancelWait();

    Board::Page m_page;
    Clock& m_clock;
    ThemedLabel* m_text;
    QAbstractButton* m_showAll;
    bool m_inView = false;
    // Alive while a request waits; deleting it cancels the request.
    QPointer<QObject> m_wait;
};
