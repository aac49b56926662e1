#pragma once

// One footer at the sidebar's foot: a divider running edge to edge, then the footer with 6 pixels
// above and below it. The divider goes with the footer: while the footer hides itself (a GitHub
// status that has nothing to report), neither shows.

#include <QWidget>

class SidebarFooterSlot final : public QWidget {
    Q_OBJECT

public:
    SidebarFooterSlot(QWidget* footer, bool divided, int inset, QWidget* parent = nullptr);

    QWidget* footer() const { return m_footer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_footer;
};
